// CString: the framework's wide string with the operations the station uses.
#pragma once

#include <string>
#include <cstdarg>
#include <string_view>

#include "platform/win32/types.h"

class QString;

class CString {
public:
    CString() = default;
    CString(const WCHAR* text);
    CString(const WCHAR* text, int length);
    CString(std::u16string text) : s_(std::move(text)) {}
    CString(std::u16string_view text) : s_(text) {}
    CString(WCHAR ch, int repeat = 1);
    // From the ANSI code page.
    explicit CString(const char* text);
    explicit CString(const QString& text);

    int GetLength() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }
    const WCHAR* GetString() const { return s_.c_str(); }
    operator const WCHAR*() const { return s_.c_str(); }
    WCHAR GetAt(int index) const { return s_.at(static_cast<size_t>(index)); }
    WCHAR operator[](int index) const { return GetAt(index); }
    void SetAt(int index, WCHAR ch) { s_.at(static_cast<size_t>(index)) = ch; }

    const std::u16string& str() const { return s_; }
    std::u16string& str() { return s_; }
    QString ToQString() const;
    std::string ToUtf8() const;
    std::string ToAnsi() const;

    CString& operator+=(const CString& other)
    {
        s_ += other.s_;
        return *this;
    }
    CString& operator+=(const WCHAR* other);
    CString& operator+=(WCHAR ch)
    {
        s_ += ch;
        return *this;
    }
    friend CString operator+(CString a, const CString& b) { return a += b; }
    friend CString operator+(CString a, const WCHAR* b) { return a += b; }
    friend CString operator+(const WCHAR* a, const CString& b) { return CString(a) += b; }
    friend CString operator+(CString a, WCHAR b) { return a += b; }
    friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
    friend bool operator==(const CString& a, const WCHAR* b) { return a.s_ == std::u16string_view(b ? b : u""); }
    friend bool operator<(const CString& a, const CString& b) { return a.s_ < b.s_; }

    int Compare(const WCHAR* other) const;
    int CompareNoCase(const WCHAR* other) const;

    int Find(WCHAR ch, int start = 0) const;
    int Find(const WCHAR* sub, int start = 0) const;
    int ReverseFind(WCHAR ch) const;
    int FindOneOf(const WCHAR* set) const;

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& TrimRight(WCHAR ch);
    int Replace(WCHAR from, WCHAR to);
    int Replace(const WCHAR* from, const WCHAR* to);
    int Delete(int index, int count = 1);
    int Insert(int index, const WCHAR* text);

    // printf-style formatting over a wide format: %s and %ls take wide
    // strings (const WCHAR*), %hs and %S narrow ANSI strings, %c a wide
    // character; the other conversions behave as in C's printf.
    void Format(const WCHAR* format, ...);
    void AppendFormat(const WCHAR* format, ...);

    // Replaces the text by the string-table text of id, whole. False, with
    // the text left as it was, when the table has no such text.
    BOOL LoadString(UINT id);

private:
    std::u16string s_;
};

// The wide printf-style formatter behind CString::Format.
std::u16string FormatWide(const WCHAR* format, va_list args);
