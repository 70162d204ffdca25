// Integer fields that fall back to a default instead of complaining: the
// exchange of an int member with its edit field.
#pragma once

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
