// Integer fields: the exchange of an int member with its edit field, either
// falling back to a default instead of complaining, or complaining to the
// operator and keeping the member.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

class QLineEdit;

// The number of a field's text when it is one whole decimal int: blanks
// (spaces and tabs) around it, an optional sign, digits. A zero must be
// written as 0 ("-0" and "+0" are refused). Nothing for any other text, and
// for numbers outside int.
std::optional<int> ParseIntField(std::u16string_view text);

// save false: value's decimal text goes into the field. save true: the
// field's text (its first 31 characters) is read with ParseIntField; value
// takes the number, or defaultValue when the text is not one. Never fails.
void DDX_IntDefault(bool save, QLineEdit* field, int& value, int defaultValue);

// save false: value's decimal text goes into the field. save true: value
// takes the number of the field's text (as ParseIntField reads it); when the
// text is not one, the failure is reported for the field, value keeps what
// it held and the result is false.
bool DDX_Int(bool save, QLineEdit* field, int& value);

// How a field that should hold an integer and does not is reported. By
// default a warning box "Please enter an integer." over the field's window,
// after which the field has the focus with its text selected. Answers the
// report it replaces (tests put one in that opens no window).
using IntegerReport = std::function<void(QLineEdit* field)>;
IntegerReport SetIntegerReport(IntegerReport report);
