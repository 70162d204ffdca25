// Reading the JSON descriptions the writers in tools/ take: each value is
// read with the place it sits at, so that a wrong one is named in the
// message ("pages[2].width: a number is needed").
#pragma once

#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "platform/win32/types.h"

namespace tools {

// Where a value sits in the description, for messages.
class Place {
public:
    explicit Place(std::string path) : path_(std::move(path)) {}
    Place operator/(const std::string& key) const { return Place(path_.empty() ? key : path_ + "." + key); }
    Place operator[](int index) const { return Place(path_ + "[" + std::to_string(index) + "]"); }
    // Raises std::runtime_error naming the place.
    [[noreturn]] void Fail(const std::string& what) const { throw std::runtime_error(path_ + ": " + what); }

private:
    std::string path_;
};

std::u16string Text(const QString& text);
std::u16string TextOf(const QJsonValue& value, const Place& at);
// A number, or a text in C notation such as "0x0400", or "nan", "inf" or
// "-inf" for values no JSON number can hold.
double NumberOf(const QJsonValue& value, const Place& at);
double IntegerValue(const QJsonValue& value, const Place& at, double low, double high);

// A whole number that T holds.
template <class T>
T IntegerOf(const QJsonValue& value, const Place& at)
{
    return static_cast<T>(IntegerValue(value, at, static_cast<double>(std::numeric_limits<T>::min()),
                                       static_cast<double>(std::numeric_limits<T>::max())));
}

// Sets field from o[key] when the description gives the key: a text, a
// number, or a whole number that T holds.
template <class T>
void ReadIfGiven(const QJsonObject& o, const char* key, const Place& at, T& field)
{
    if (!o.contains(key))
        return;
    if constexpr (std::is_same_v<T, std::u16string>)
        field = TextOf(o[key], at / key);
    else if constexpr (std::is_floating_point_v<T>)
        field = static_cast<T>(NumberOf(o[key], at / key));
    else
        field = IntegerOf<T>(o[key], at / key);
}

template <class T>
void ReadIfGiven(const QJsonObject& o, const char* key, const Place& at, std::optional<T>& field)
{
    if (o.contains(key)) {
        T value{};
        ReadIfGiven(o, key, at, value);
        field = value;
    }
}

// o[key], which must be true or false; false when the description does not
// give it (a 1 or a "yes" is refused, not read as false).
bool BoolOf(const QJsonObject& o, const char* key, const Place& at);

QJsonObject ObjectOf(const QJsonValue& value, const Place& at);
QJsonArray ArrayOf(const QJsonValue& value, const Place& at);
// Bytes given as hexadecimal digits, spaces allowed between them
// ("01 ff 20").
std::vector<BYTE> HexOf(const QJsonValue& value, const Place& at);

// A file named in a description: relative names are taken from baseFolder.
std::u16string FileIn(const std::u16string& baseFolder, const QJsonValue& value, const Place& at);

// The most a file named by a description, or a description itself, may
// hold. The files named are colour profiles, which the station takes inside
// a job file or a settings block; real ones stay within a few MiB even with
// large tables, and the settings block the station accepts is smaller than
// this in all. A device such as /dev/zero would otherwise be read until
// memory runs out.
inline constexpr size_t kMaxNamedFileBytes = size_t{16} << 20;

// The bytes of a regular file (never a pipe or a device, which could block
// or never end) of at most kMaxNamedFileBytes; raises naming the place and
// the reason otherwise.
std::vector<BYTE> ReadFileBytes(const std::u16string& path, const Place& at);
// A description file, read as ReadFileBytes reads; none when it cannot be,
// with message saying so ("cannot read PATH", with the reason when known).
std::optional<QByteArray> ReadDescriptionFile(const QString& path, std::string& message);

// The description's top object; std::runtime_error when it is none.
QJsonObject ParseJsonObject(const QByteArray& json);

} // namespace tools
