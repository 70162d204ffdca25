/*
 * Parses the text of an integer field and exchanges int members with QLineEdit fields.
 * ParseIntField does the parsing by hand. DDX_IntDefault and DDX_Int both cut the text to 31
 * characters before parsing and differ only on failure: the first takes a default, the second
 * calls the report. The report lives in a function-local static that SetIntegerReport swaps.
 */
#include "tazu/shell/IntDefault.h"

#include <cstdint>
#include <limits>
#include <utility>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>

#include "platform/mfc/cstring.h"
#include "platform/mfc/winapp.h"

namespace {

// The field is read as into a buffer of 32 characters.
constexpr int kMaxFieldText = 31;

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The framework's message boxes carry the application's name as their title.
QString MessageTitle()
{
    // Without an application object, the title falls back to Qt's application name.
    if (const CWinApp* app = AfxGetApp())
        return app->m_pszAppName.ToQString();
    return QApplication::applicationName();
}

void WarnNotAnInteger(QLineEdit* field)
{
    QMessageBox::warning(field->window(), MessageTitle(), QStringLiteral("Please enter an integer."));
    field->setFocus();
    field->selectAll();
}

IntegerReport& Report()
{
    static IntegerReport report = WarnNotAnInteger;
    return report;
}

} // namespace

std::optional<int> ParseIntField(std::u16string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // first points at the sign or the first digit, so the zero check below can tell "0" apart from
    // "-0" or "+0".
    const size_t first = i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    const size_t digits = i;
    // Past this the number is out of range whatever follows.
    constexpr std::int64_t kBeyond = std::int64_t{std::numeric_limits<int>::max()} + 2;
    std::int64_t magnitude = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        magnitude = std::min(kBeyond, magnitude * 10 + (text[i] - u'0'));
    // No digits after an optional sign: "", "-" and "  " are refused here.
    if (i == digits)
        return std::nullopt;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i != text.size())
        return std::nullopt;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    // text[first] is in range here, because at least one digit was read at or after first.
    if (value == 0 && text[first] != u'0')
        return std::nullopt;
    return static_cast<int>(value);
}

void DDX_IntDefault(bool save, QLineEdit* field, int& value, int defaultValue)
{
    if (!save) {
        field->setText(QString::number(value));
        return;
    }
    const CString text(field->text().left(kMaxFieldText));
    // Any failure, overflow included, gives defaultValue and no report.
    value = ParseIntField(text.str()).value_or(defaultValue);
}

bool DDX_Int(bool save, QLineEdit* field, int& value)
{
    if (!save) {
        field->setText(QString::number(value));
        return true;
    }
    const CString text(field->text().left(kMaxFieldText));
    if (const std::optional<int> number = ParseIntField(text.str())) {
        value = *number;
        return true;
    }
    // If an empty report was set, the failure is silent, but the result is still false.
    if (Report())
        Report()(field);
    return false;
}

IntegerReport SetIntegerReport(IntegerReport report)
{
    // The previous report is handed back so the caller can restore it later.
    return std::exchange(Report(), std::move(report));
}
