/*
 * Implements CString over a std::u16string, with conversions to QString, UTF-8 and the ANSI code
 * page. Search and slice methods take int positions, clamp or reject values out of range, and
 * return -1 when nothing is found. Format and AppendFormat pass their arguments to FormatWide,
 * which turns each printf conversion into a narrow snprintf call under the C locale and widens the
 * result. LoadString reads from the string table, growing its buffer until a text fits.
 */
#include "platform/mfc/cstring.h"

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <vector>

#include <locale.h>

#include <QString>

#include "platform/win32/string_resources.h"
#include "platform/win32/unicode.h"

CString::CString(const WCHAR* text) : s_(text ? text : u"") {}
CString::CString(const WCHAR* text, int length) : s_(text && length > 0 ? std::u16string(text, length) : std::u16string()) {}
// A repeat of zero or less gives an empty string.
CString::CString(WCHAR ch, int repeat) : s_(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) {}
CString::CString(const char* text) : s_(text ? AnsiToWide(text) : std::u16string()) {}
CString::CString(const QString& text) : s_(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())) {}

QString CString::ToQString() const { return QString::fromUtf16(s_.data(), static_cast<int>(s_.size())); }
std::string CString::ToUtf8() const { return WideToUtf8(s_); }
std::string CString::ToAnsi() const { return WideToAnsi(s_); }

CString& CString::operator+=(const WCHAR* other)
{
    if (other)
        s_ += other;
    return *this;
}

int CString::Compare(const WCHAR* other) const
{
    const int c = s_.compare(other ? other : u"");
    // std::u16string::compare may return any negative or positive value; this folds the result to
    // -1, 0 or 1.
    return c < 0 ? -1 : c > 0;
}

int CString::CompareNoCase(const WCHAR* other) const { return ::CompareNoCase(s_, other ? other : u""); }

int CString::Find(WCHAR ch, int start) const
{
    // A start equal to the length finds nothing here, while the substring overload below accepts
    // that start.
    if (start < 0 || start >= GetLength())
        return -1;
    const auto pos = s_.find(ch, static_cast<size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const WCHAR* sub, int start) const
{
    if (!sub || start < 0 || start > GetLength())
        return -1;
    const auto pos = s_.find(sub, static_cast<size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(WCHAR ch) const
{
    const auto pos = s_.rfind(ch);
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const WCHAR* set) const
{
    if (!set)
        return -1;
    const auto pos = s_.find_first_of(set);
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Left(int count) const
{
    count = std::max(0, std::min(count, GetLength()));
    return CString(s_.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const
{
    count = std::max(0, std::min(count, GetLength()));
    // Count is clamped to 0..length first: for "abcde", Right(2) gives "de", Right(9) gives the
    // whole string and Right(-1) gives an empty one.
    return CString(s_.substr(s_.size() - static_cast<size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    // A negative start counts as 0, and count is cut to what remains: for "abcde", Mid(3, 10)
    // gives "de" and Mid(-2, 2) gives "ab".
    first = std::max(0, first);
    if (first >= GetLength() || count <= 0)
        return CString();
    count = std::min(count, GetLength() - first);
    return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString& CString::MakeUpper()
{
    s_ = ToUpper(s_);
    return *this;
}

CString& CString::MakeLower()
{
    s_ = ToLower(s_);
    return *this;
}

namespace {
// Space counts, and so does every character from tab to carriage return.
bool IsSpace(WCHAR c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
} // namespace

CString& CString::TrimLeft()
{
    size_t i = 0;
    while (i < s_.size() && IsSpace(s_[i]))
        ++i;
    s_.erase(0, i);
    return *this;
}

CString& CString::TrimRight()
{
    while (!s_.empty() && IsSpace(s_.back()))
        s_.pop_back();
    return *this;
}

CString& CString::TrimRight(WCHAR ch)
{
    while (!s_.empty() && s_.back() == ch)
        s_.pop_back();
    return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }

int CString::Replace(WCHAR from, WCHAR to)
{
    int n = 0;
    for (auto& c : s_)
        if (c == from) {
            c = to;
            ++n;
        }
    return n;
}

int CString::Replace(const WCHAR* from, const WCHAR* to)
{
    // An empty needle would match at every position without end, so it replaces nothing.
    if (!from || !*from)
        return 0;
    const std::u16string_view needle(from);
    const std::u16string_view replacement(to ? to : u"");
    int n = 0;
    size_t pos = 0;
    while ((pos = s_.find(needle, pos)) != std::u16string::npos) {
        s_.replace(pos, needle.size(), replacement);
        // Searching resumes after the inserted text, so a replacement that contains the needle is
        // not replaced again. Replacing "a" with "ab" in "aa" gives "abab", with n equal to 2.
        pos += replacement.size();
        ++n;
    }
    return n;
}

int CString::Delete(int index, int count)
{
    // Indexes out of range change nothing, and std::u16string clamps the erase count at the end of
    // the string. Either way the new length is returned.
    if (index >= 0 && index < GetLength() && count > 0)
        s_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

int CString::Insert(int index, const WCHAR* text)
{
    // Index is clamped to 0..length, so Insert(-5, t) prepends and Insert(1000, t) appends.
    index = std::max(0, std::min(index, GetLength()));
    if (text)
        s_.insert(static_cast<size_t>(index), text);
    return GetLength();
}

void CString::Format(const WCHAR* format, ...)
{
    va_list args;
    va_start(args, format);
    s_ = FormatWide(format, args);
    va_end(args);
}

void CString::AppendFormat(const WCHAR* format, ...)
{
    va_list args;
    va_start(args, format);
    s_ += FormatWide(format, args);
    va_end(args);
}

namespace {

// Numbers are formatted in the C locale whatever the process locale is (Qt
// sets it from the environment), as the stored and shown texts expect.
class CLocaleScope {
public:
    // uselocale changes only the calling thread's locale, and the previous locale is restored when
    // the scope ends.
    CLocaleScope() : previous_(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale()
    {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return c;
    }
    locale_t previous_;
};

} // namespace

std::u16string FormatWide(const WCHAR* format, va_list args)
{
    std::u16string out;
    if (!format)
        return out;
    const CLocaleScope cLocale;
    va_list ap;
    // The function works on a copy of the va_list, so the caller's list stays intact for its own
    // va_end.
    va_copy(ap, args);
    for (const WCHAR* p = format; *p; ++p) {
        if (*p != u'%') {
            out += *p;
            continue;
        }
        // A doubled percent gives one literal percent.
        if (p[1] == u'%') {
            out += u'%';
            ++p;
            continue;
        }
        // Collect one conversion: flags, width, precision, length, type.
        std::string spec = "%";
        const WCHAR* q = p + 1;
        while (*q && std::u16string_view(u"-+ #0").find(*q) != std::u16string_view::npos)
            spec += static_cast<char>(*q++);
        // A '*' width or precision is read from the arguments and written into the spec as digits,
        // so snprintf later sees a fixed number.
        auto takeNumber = [&]() {
            if (*q == u'*') {
                spec += std::to_string(va_arg(ap, int));
                ++q;
                return;
            }
            while (*q >= u'0' && *q <= u'9')
                spec += static_cast<char>(*q++);
        };
        takeNumber();
        if (*q == u'.') {
            spec += '.';
            ++q;
            takeNumber();
        }
        std::string length;
        while (*q && std::u16string_view(u"hlLqjzt").find(*q) != std::u16string_view::npos)
            length += static_cast<char>(*q++);
        const WCHAR type = *q;
        // A conversion cut off by the end of the format ends the output there.
        if (!type)
            break;
        p = q;
        std::vector<char> buffer(64);
        // snprintf returns the length it needed. When that does not fit the 64-byte buffer, the
        // buffer is grown to n + 1 and the call is repeated. The narrow result is UTF-8 and is
        // widened before it is appended.
        auto emit = [&](auto value, const std::string& fmt) {
            int n = std::snprintf(buffer.data(), buffer.size(), fmt.c_str(), value);
            if (n >= static_cast<int>(buffer.size())) {
                buffer.resize(static_cast<size_t>(n) + 1);
                n = std::snprintf(buffer.data(), buffer.size(), fmt.c_str(), value);
            }
            if (n > 0)
                out += Utf8ToWide(std::string_view(buffer.data(), static_cast<size_t>(n)));
        };
        switch (type) {
        case u's':
        case u'S': {
            // %s takes a wide string, while %S or %hs takes a narrow one in the ANSI code page.
            // Both are turned into UTF-8 so that one narrow %s can format them, and null pointers
            // print as (null).
            const bool narrow = type == u'S' || length == "h";
            std::string text;
            if (narrow) {
                const char* arg = va_arg(ap, const char*);
                text = WideToUtf8(AnsiToWide(arg ? arg : "(null)"));
            } else {
                const WCHAR* arg = va_arg(ap, const WCHAR*);
                text = WideToUtf8(arg ? std::u16string_view(arg) : std::u16string_view(u"(null)"));
            }
            emit(text.c_str(), spec + "s");
            break;
        }
        case u'c':
        case u'C': {
            // The character is read as an int, its promoted type, and printed through %s so that
            // flags and width still apply.
            const auto ch = static_cast<char16_t>(va_arg(ap, int));
            emit(WideToUtf8(std::u16string_view(&ch, 1)).c_str(), spec + "s");
            break;
        }
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u'o':
            // The 64-bit length modifiers all read a long long. h, hh and no modifier read an int,
            // the promoted type of shorter values.
            if (length == "ll" || length == "q" || length == "j" || length == "z" || length == "t")
                emit(va_arg(ap, long long), spec + "ll" + static_cast<char>(type));
            else if (length == "l")
                emit(va_arg(ap, long), spec + "l" + static_cast<char>(type));
            else
                emit(va_arg(ap, int), spec + static_cast<char>(type));
            break;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A': emit(va_arg(ap, double), spec + static_cast<char>(type)); break;
        case u'p': emit(va_arg(ap, void*), spec + "p"); break;
        // An unknown conversion character is copied as it is, and its flags and width are dropped.
        default: out += type; break;
        }
    }
    va_end(ap);
    return out;
}

BOOL CString::LoadString(UINT id)
{
    // The table copies at most bufferMax - 1 characters: grow the buffer
    // until the text fits with room to spare.
    std::vector<WCHAR> buffer(256);
    for (;;) {
        const int length = LoadStringW(nullptr, id, buffer.data(), static_cast<int>(buffer.size()));
        if (length <= 0)
            return FALSE;
        // With 256 slots, a length of 254 is taken as complete. A length of 255 may be a cut text,
        // so the buffer doubles to 512 and the load repeats. A length of zero or less returns
        // FALSE and leaves the text unchanged.
        if (length < static_cast<int>(buffer.size()) - 1) {
            s_.assign(buffer.data(), static_cast<size_t>(length));
            return TRUE;
        }
        buffer.resize(buffer.size() * 2);
    }
}
