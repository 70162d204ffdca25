/*
 * Turns the JSON values of a description into typed values, failing through Place::Fail so that
 * the error names where the value sits. NumberOf takes JSON numbers and strings, and IntegerValue
 * adds a whole-number and range check on top of it. HexOf and FileIn build on TextOf.
 * ReadFileBytes and ReadDescriptionFile share one bounded reader, and ParseJsonObject turns the
 * description text into its top object.
 */
#include "tools/common/JsonFields.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <QJsonDocument>

#include "platform/win32/regular_file.h"

namespace tools {

std::u16string Text(const QString& text)
{
    // Copies the QString's UTF-16 units unchanged, with no conversion in between.
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

std::u16string TextOf(const QJsonValue& value, const Place& at)
{
    if (!value.isString())
        at.Fail("a text is needed");
    return Text(value.toString());
}

double NumberOf(const QJsonValue& value, const Place& at)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        // Base 0 takes the base from the prefix in C fashion, so "0x0400" gives 1024.
        const qlonglong n = value.toString().toLongLong(&ok, 0);
        if (ok)
            return static_cast<double>(n);
        const QString text = value.toString().toLower();
        if (text == "nan")
            return std::numeric_limits<double>::quiet_NaN();
        if (text == "inf")
            return std::numeric_limits<double>::infinity();
        if (text == "-inf")
            return -std::numeric_limits<double>::infinity();
    }
    // Fail never returns, so no value is needed after it.
    at.Fail("a number is needed");
}

double IntegerValue(const QJsonValue& value, const Place& at, double low, double high)
{
    const double n = NumberOf(value, at);
    // 2.5 fails as not whole, and 300 fails for a 0..255 range. NaN fails because it never equals
    // its floor, and infinity fails on the range test.
    if (n != std::floor(n) || n < low || n > high)
        at.Fail("a whole number in range is needed");
    return n;
}

bool BoolOf(const QJsonObject& o, const char* key, const Place& at)
{
    // An absent key reads as false, while a key that is present but not a boolean fails instead.
    if (!o.contains(key))
        return false;
    if (!o[key].isBool())
        (at / key).Fail("true or false is needed");
    return o[key].toBool();
}

QJsonObject ObjectOf(const QJsonValue& value, const Place& at)
{
    if (!value.isObject())
        at.Fail("an object is needed");
    return value.toObject();
}

QJsonArray ArrayOf(const QJsonValue& value, const Place& at)
{
    if (!value.isArray())
        at.Fail("a list is needed");
    return value.toArray();
}

namespace {

bool IsHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    // Setting bit 0x20 folds ASCII capitals onto lower case, so 'F' (0x46) becomes 'f' (0x66) and
    // one range test covers both cases.
    const auto lower = static_cast<char16_t>(u | 0x20);
    return (u >= u'0' && u <= u'9') || (lower >= u'a' && lower <= u'f');
}

// The bytes of the regular file at path, at most kMaxNamedFileBytes; none
// otherwise, with the reason when it is one of those two limits.
std::optional<std::vector<BYTE>> ReadBoundedFile(const QString& path, std::string& reason)
{
    std::vector<BYTE> bytes;
    if (win32::ReadRegularFile(path.toStdString(), kMaxNamedFileBytes, bytes))
        return bytes;
    // errno is read only after the reader has failed. Other causes leave reason empty, and the
    // message is then just "cannot read PATH". The size limit shows as "larger than 16 MiB".
    if (errno == EFBIG)
        reason = "larger than " + std::to_string(kMaxNamedFileBytes >> 20) + " MiB";
    else if (errno == EACCES || errno == EISDIR)
        reason = "not a regular file";
    return std::nullopt;
}

std::string CannotRead(const QString& path, const std::string& reason)
{
    return "cannot read " + path.toStdString() + (reason.empty() ? "" : ": " + reason);
}

} // namespace

std::vector<BYTE> HexOf(const QJsonValue& value, const Place& at)
{
    QString digits = QString::fromStdU16String(TextOf(value, at));
    // Only spaces are dropped, so "01 ff 20" becomes "01ff20" and yields 01 FF 20. An odd number
    // of digits fails.
    digits.remove(' ');
    // Each character is checked first: the number parser would take a sign
    // as part of a pair.
    bool ok = digits.size() % 2 == 0 && std::all_of(digits.begin(), digits.end(), IsHexDigit);
    std::vector<BYTE> bytes;
    // The loop stops at the first pair that fails to parse, and the failure is then reported
    // below.
    for (int i = 0; ok && i < digits.size(); i += 2)
        bytes.push_back(static_cast<BYTE>(digits.mid(i, 2).toUInt(&ok, 16)));
    if (!ok)
        at.Fail("pairs of hexadecimal digits are needed");
    return bytes;
}

std::u16string FileIn(const std::u16string& baseFolder, const QJsonValue& value, const Place& at)
{
    const std::u16string name = TextOf(value, at);
    // Empty names and names starting with '/' come back as given. With base "/jobs", "icc/a.icc"
    // becomes "/jobs/icc/a.icc".
    if (name.empty() || name.front() == u'/' || baseFolder.empty())
        return name;
    return baseFolder + u"/" + name;
}

std::vector<BYTE> ReadFileBytes(const std::u16string& path, const Place& at)
{
    const QString name = QString::fromStdU16String(path);
    std::string reason;
    std::optional<std::vector<BYTE>> bytes = ReadBoundedFile(name, reason);
    if (!bytes)
        at.Fail(CannotRead(name, reason));
    // The bytes are moved out of the optional, so the vector is not copied.
    return std::move(*bytes);
}

std::optional<QByteArray> ReadDescriptionFile(const QString& path, std::string& message)
{
    std::string reason;
    const std::optional<std::vector<BYTE>> bytes = ReadBoundedFile(path, reason);
    if (!bytes) {
        message = CannotRead(path, reason);
        return std::nullopt;
    }
    return QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<int>(bytes->size()));
}

QJsonObject ParseJsonObject(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A parse error yields a null document, and the message gives Qt's error text and the byte
    // offset. Valid JSON whose top level is an array or a scalar is refused on the next check.
    if (document.isNull())
        throw std::runtime_error("not JSON: " + error.errorString().toStdString() + " at offset " +
                                 std::to_string(error.offset));
    if (!document.isObject())
        throw std::runtime_error("the description must be a JSON object");
    return document.object();
}

} // namespace tools
