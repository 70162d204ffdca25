#include "tools/common/JsonFields.h"

#include <cmath>

#include <QFile>
#include <QJsonDocument>

namespace tools {

std::u16string Text(const QString& text)
{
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
    at.Fail("a number is needed");
}

double IntegerValue(const QJsonValue& value, const Place& at, double low, double high)
{
    const double n = NumberOf(value, at);
    if (n != std::floor(n) || n < low || n > high)
        at.Fail("a whole number in range is needed");
    return n;
}

bool BoolOf(const QJsonObject& o, const char* key, const Place& at)
{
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

std::vector<BYTE> HexOf(const QJsonValue& value, const Place& at)
{
    QString digits = QString::fromStdU16String(TextOf(value, at));
    digits.remove(' ');
    bool ok = digits.size() % 2 == 0;
    std::vector<BYTE> bytes;
    for (int i = 0; ok && i < digits.size(); i += 2)
        bytes.push_back(static_cast<BYTE>(digits.mid(i, 2).toUInt(&ok, 16)));
    if (!ok)
        at.Fail("pairs of hexadecimal digits are needed");
    return bytes;
}

std::u16string FileIn(const std::u16string& baseFolder, const QJsonValue& value, const Place& at)
{
    const std::u16string name = TextOf(value, at);
    if (name.empty() || name.front() == u'/' || baseFolder.empty())
        return name;
    return baseFolder + u"/" + name;
}

std::vector<BYTE> ReadFileBytes(const std::u16string& path, const Place& at)
{
    QFile file(QString::fromStdU16String(path));
    if (!file.open(QIODevice::ReadOnly))
        at.Fail("cannot read " + QString::fromStdU16String(path).toStdString());
    const QByteArray bytes = file.readAll();
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

QJsonObject ParseJsonObject(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (document.isNull())
        throw std::runtime_error("not JSON: " + error.errorString().toStdString() + " at offset " +
                                 std::to_string(error.offset));
    if (!document.isObject())
        throw std::runtime_error("the description must be a JSON object");
    return document.object();
}

} // namespace tools
