/*
 * Checks the Archive serialiser through its memory, file and stream back ends: the variable-length
 * count and string encodings, fixed-width little-endian values, exception texts, and VARIANT
 * reading, including arrays and the bounds it refuses. Most cases write through an ArchiveMemory
 * and read the bytes back from another one attached to them, so each encoding is checked in both
 * directions. Failures are checked by exception type: EndOfFile where the data ran short,
 * BadSchema where the bytes describe something the reader does not accept.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Almek/Archive.h"
#include "platform/com/com_ptr.h"
#include "platform/com/memory_stream.h"
#include "platform/com/safearray.h"
#include "platform/win32/file.h"
#include "platform/win32/handle.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<BYTE>;

// Copies the archive's bytes up to its size, not its whole buffer.
Bytes Written(const ArchiveMemory& a) { return Bytes(a.Data(), a.Data() + a.Size()); }

template <class F>
Bytes Write(F&& write)
{
    // Built with a size, so it owns and grows its own buffer, unlike the attached form used for
    // reading.
    ArchiveMemory a(4000);
    write(a);
    return Written(a);
}

} // namespace

TEST(ArchiveCount, EncodesAtEachBoundary)
{
    struct Case {
        DWORD count;
        Bytes bytes;
    };
    // Counts below 255 take one byte. From 255 to 0xFFFD they take the marker 0xFF and a
    // little-endian WORD. From 0xFFFE on, a WORD of 0xFFFF follows the marker and then a DWORD, so
    // 0xFFFE becomes FF FF FF FE FF 00 00.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {0x12345678, {0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}},
    };
    for (const auto& c : cases) {
        const Bytes bytes = Write([&](Archive& a) { a.WriteCount(c.count); });
        EXPECT_EQ(bytes, c.bytes) << c.count;
        ArchiveMemory in(bytes.data(), static_cast<DWORD>(bytes.size()));
        EXPECT_EQ(in.ReadCount(), c.count);
    }
    // FF FE FF is the wide-string marker, not a count, and ReadCount reports it as -1.
    const Bytes marker{0xFF, 0xFE, 0xFF};
    ArchiveMemory in(marker.data(), 3);
    EXPECT_EQ(in.ReadCount(), -1);
}

TEST(ArchiveString, WritesNarrowOrWideForm)
{
    struct Case {
        const char16_t* text;
        Bytes bytes;
    };
    // "abc" keeps the narrow form: a count and one byte per character. "aé" and the euro sign take
    // the wide form: marker FF FE FF, the count of characters, then two little-endian bytes each.
    const Case cases[] = {
        {u"", {0x00}},
        {u"abc", {0x03, 'a', 'b', 'c'}},
        {u"a\u00E9", {0xFF, 0xFE, 0xFF, 0x02, 'a', 0x00, 0xE9, 0x00}},
        {u"\u20AC", {0xFF, 0xFE, 0xFF, 0x01, 0xAC, 0x20}},
    };
    for (const auto& c : cases) {
        const Bytes bytes = Write([&](Archive& a) { a << CString(c.text); });
        EXPECT_EQ(bytes, c.bytes);
        ArchiveMemory in(bytes.data(), static_cast<DWORD>(bytes.size()));
        // Starts non-empty so the empty case proves the read replaces the old text.
        CString back(u"old");
        in >> back;
        EXPECT_EQ(back, CString(c.text));
    }
}

TEST(ArchiveString, ReadsAnsiAndStopsAtZero)
{
    struct Case {
        Bytes bytes;
        const char16_t* text;
    };
    // Narrow bytes go through an ANSI code page, so 0x80 comes back as the euro sign. A zero byte
    // ends the text even inside the counted length. FF 03 00 is a count of 3 in its WORD form, and
    // a wide marker with count 0 gives an empty string.
    const Case cases[] = {
        {{0xFF, 0xFE, 0xFF, 0x00}, u""},
        {{0x03, 0x80, 'x', 0xE9}, u"\u20ACx\u00E9"},
        {{0x04, 'a', 0x00, 'b', 'c'}, u"a"},
        {{0xFF, 0x03, 0x00, 'a', 'b', 'c'}, u"abc"},
        // Wide too: written again, the text takes the narrow form, which
        // ends at a zero.
        {{0xFF, 0xFE, 0xFF, 0x03, 'a', 0x00, 0x00, 0x00, 'b', 0x00}, u"a"},
    };
    for (const auto& c : cases) {
        ArchiveMemory in(c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
        CString text;
        in >> text;
        EXPECT_EQ(text, CString(c.text));
    }
}

TEST(ArchiveString, RejectsLyingLengths)
{
    struct Case {
        const char* what;
        Bytes bytes;
        bool badSchema;
    };
    // The 32-bit case reads FF, then FF FF, then a DWORD of 0xFFFFFFFF with one byte behind it.
    // The wrap case asks for 0x80000000 wide characters; twice that is 2^32 bytes, which is zero
    // in 32 bits. A second wide marker where the count belongs is BadSchema, not EndOfFile.
    const Case cases[] = {
        {"narrow length beyond the data", {0x05, 'a', 'b'}, false},
        {"wide length beyond the data", {0xFF, 0xFE, 0xFF, 0x03, 'a', 0}, false},
        {"huge 32-bit length", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, false},
        {"huge wide count whose doubling wraps 32 bits", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}, false},
        {"second wide marker", {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF}, true},
    };
    for (const auto& c : cases) {
        ArchiveMemory in(c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
        CString text;
        if (c.badSchema) {
            EXPECT_THROW(in >> text, Archive::BadSchema) << c.what;
        } else {
            try {
                in >> text;
                ADD_FAILURE() << c.what;
            } catch (const Archive::EndOfFile& e) {
                const std::string prefix = "Archive Exception [End of file]\nArchive.cpp(";
                EXPECT_EQ(e.Message().rfind(prefix, 0), 0u) << e.Message();
                EXPECT_EQ(e.Message().back(), ')') << e.Message();
            }
        }
    }
}

TEST(ArchiveValues, ShortReadsRaisePositionlessEndOfFile)
{
    // The first two bytes make the WORD 0x0201; the DWORD then needs four bytes with only one
    // left.
    const Bytes bytes{1, 2, 3};
    ArchiveMemory in(bytes.data(), 3);
    WORD w = 0;
    in >> w;
    EXPECT_EQ(w, 0x0201);
    DWORD d = 0;
    try {
        in >> d;
        FAIL();
    } catch (const Archive::EndOfFile& e) {
        EXPECT_EQ(e.Message(), "End of file");
        EXPECT_STREQ(e.what(), "End of file: iostream stream error");
    }
}

TEST(ArchiveValues, FixedWidthRoundTrip)
{
    const Bytes bytes = Write([](Archive& a) {
        a << WORD(0x0102) << DWORD(0xA0B0C0D0) << LONG(-2) << 1.5f << 2.25 << LONGLONG(-3) << BYTE(7);
    });
    // WORD 2, DWORD 4, LONG 4, float 4, double 8, LONGLONG 8 and BYTE 1 make 31 bytes with no
    // padding or type tags. The first byte being 0x02 shows that the low byte of 0x0102 is written
    // first.
    EXPECT_EQ(bytes.size(), 2u + 4 + 4 + 4 + 8 + 8 + 1);
    EXPECT_EQ(bytes[0], 0x02);
    ArchiveMemory in(bytes.data(), static_cast<DWORD>(bytes.size()));
    WORD w;
    DWORD d;
    LONG l;
    float f;
    double g;
    LONGLONG ll;
    BYTE b;
    in >> w >> d >> l >> f >> g >> ll >> b;
    EXPECT_EQ(w, 0x0102);
    EXPECT_EQ(d, 0xA0B0C0D0u);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(g, 2.25);
    EXPECT_EQ(ll, -3);
    EXPECT_EQ(b, 7);
}

TEST(ArchiveExceptions, ComposeReasonAndSourcePosition)
{
    // Message is "Archive Exception [reason]", a line break, then the source file name with its
    // line. The directory is dropped for both backslash and slash paths.
    const Archive::Exception fromCode(E_UNEXPECTED, "C:\\src\\Almek\\Thing.cpp", 42);
    EXPECT_EQ(fromCode.Message(), "Archive Exception [Catastrophic failure]\nThing.cpp(42)");
    EXPECT_EQ(std::string(fromCode.what()), fromCode.Message() + ": iostream stream error");
    // A code the system has no text for gets "Unknown error".
    const Archive::Exception itf(static_cast<HRESULT>(0x80040200u), "/a/b.cpp", 7);
    EXPECT_EQ(itf.Message(), "Archive Exception [Unknown error]\nb.cpp(7)");
    const Archive::BadSchema bad("x/Rec.cpp", 9);
    EXPECT_EQ(bad.Message(), "Archive Exception [Bad schema]\nRec.cpp(9)");
    // The reason holds no line breaks from the system text.
    const Archive::Exception win32(HRESULT_FROM_WIN32(2), "f.cpp", 1);
    EXPECT_EQ(win32.Message().find('\r'), std::string::npos);
    // The 10 characters "]\nf.cpp(1)" sit at the very end, so the system's text ends right at the
    // closing bracket with no break of its own.
    EXPECT_EQ(win32.Message().find("]\nf.cpp(1)"), win32.Message().size() - 10);
}

TEST(ArchiveVariant, ReadsEachScalarType)
{
    struct Case {
        Bytes bytes;
        VARTYPE vt;
        LONGLONG expectBits;
    };
    // Each case is a little-endian WORD type followed by the value's bytes; the second byte 0
    // leaves the type without flags. VT_ERROR reads 0x80000005 as a negative LONG, hence the
    // int32_t cast in the expectation.
    const Case cases[] = {
        {{VT_EMPTY, 0}, VT_EMPTY, 0},
        {{VT_NULL, 0}, VT_NULL, 0},
        {{VT_I2, 0, 0xFE, 0xFF}, VT_I2, -2},
        {{VT_BOOL, 0, 0xFF, 0xFF}, VT_BOOL, -1},
        {{VT_I4, 0, 1, 2, 3, 4}, VT_I4, 0x04030201},
        {{VT_ERROR, 0, 5, 0, 0, 0x80}, VT_ERROR, LONGLONG(int32_t(0x80000005u))},
        {{VT_UI1, 0, 0x9A}, VT_UI1, 0x9A},
        {{VT_CY, 0, 1, 0, 0, 0, 2, 0, 0, 0}, VT_CY, 0x0000000200000001LL},
    };
    for (const auto& c : cases) {
        ArchiveMemory in(c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
        VARIANT v;
        VariantInit(&v);
        in >> v;
        EXPECT_EQ(v.vt, c.vt);
        // Only the union member of the type read is compared; VT_EMPTY and VT_NULL carry no value.
        switch (c.vt) {
        case VT_I2:
        case VT_BOOL: EXPECT_EQ(v.iVal, c.expectBits); break;
        case VT_I4:
        case VT_ERROR: EXPECT_EQ(v.lVal, c.expectBits); break;
        case VT_UI1: EXPECT_EQ(v.bVal, c.expectBits); break;
        case VT_CY: EXPECT_EQ(v.cyVal.int64, c.expectBits); break;
        default: break;
        }
        VariantClear(&v);
    }
    // The double is written through the archive instead of being spelt out in bytes.
    const Bytes r8 = Write([](Archive& a) { a << WORD(VT_R8) << 0.5; });
    ArchiveMemory in(r8.data(), static_cast<DWORD>(r8.size()));
    VARIANT v;
    VariantInit(&v);
    in >> v;
    EXPECT_EQ(v.dblVal, 0.5);
}

TEST(ArchiveVariant, ReadsStringsAndNullStrings)
{
    // A BSTR is a DWORD byte length followed by UTF-16 text. Length 4 gives the two characters
    // "hi", and length 0 gives a null BSTR, not an empty one.
    const Bytes bytes{VT_BSTR, 0, 4, 0, 0, 0, 'h', 0, 'i', 0, VT_BSTR, 0, 0, 0, 0, 0};
    ArchiveMemory in(bytes.data(), static_cast<DWORD>(bytes.size()));
    VARIANT v;
    VariantInit(&v);
    in >> v;
    ASSERT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(v.bstrVal), u"hi");
    in >> v; // clears the previous string first
    EXPECT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(v.bstrVal, nullptr);
    VariantClear(&v);
}

TEST(ArchiveVariant, RejectsBadInputAndKeepsTheTarget)
{
    struct Case {
        const char* what;
        Bytes bytes;
        bool badSchema;
    };
    // A second byte of 0x40 or 0x60 sets the by-reference flag, and 0x20 sets the array flag. An
    // array header is the element type WORD, a DWORD dimension count, then a LONG lower bound and
    // a DWORD count for each dimension. The same count 0x10000000 is EndOfFile for VT_R8 elements
    // but BadSchema for the VT_VARIANT array the case calls dataless. A dimension passes only
    // while its lower bound plus its count fits in LONG: 0x7FFFFFFD + 2 passes, 0x7FFFFFFF + 1 and
    // 0x7FFFFFFE + 2 do not.
    const Case cases[] = {
        {"unknown", {VT_UNKNOWN, 0, 1, 2, 3, 4, 5, 6, 7, 8}, true},
        {"dispatch", {VT_DISPATCH, 0, 1, 2, 3, 4, 5, 6, 7, 8}, true},
        {"by reference", {VT_I4, 0x40, 1, 2, 3, 4}, true},
        {"by reference array", {VT_UI1, 0x60, 1, 2, 3, 4}, true},
        {"other type", {VT_DECIMAL, 0}, true},
        {"short string", {VT_BSTR, 0, 10, 0, 0, 0, 'a', 0}, false},
        {"huge string", {VT_BSTR, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}, false},
        {"short i4", {VT_I4, 0, 1, 2}, false},
        {"array of unknown element type", {VT_UI1, 0x20, VT_EMPTY, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, true},
        {"array without dimensions", {VT_UI1, 0x20, VT_UI1, 0, 0, 0, 0, 0}, true},
        {"array whose counts overflow", {VT_UI1, 0x20, VT_UI1, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,
                                         0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
         true},
        {"array larger than the data", {VT_UI1, 0x20, VT_R8, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 1, 2, 3}, false},
        {"dataless array too large", {VT_UI1, 0x20, VT_VARIANT, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10}, true},
        {"short array", {VT_UI1, 0x20, VT_UI1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 1, 2}, false},
        {"second dimension ending past the largest index",
         {VT_UI1, 0x20, VT_UI1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 0xAB},
         true},
        // Its upper bound, one below the smallest index, would read as the largest.
        {"empty dimension starting at the smallest index",
         {VT_UI1, 0x20, VT_UI1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0}, true},
        {"first dimension ending past the largest index",
         {VT_UI1, 0x20, VT_UI1, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0x7F, 2, 0, 0, 0, 0xAB, 0xCD},
         true},
    };
    for (const auto& c : cases) {
        ArchiveMemory in(c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
        VARIANT v;
        VariantInit(&v);
        // The target starts out holding a string, and every case must find it unchanged, so a
        // failed read may neither clear nor partly overwrite it.
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(u"kept");
        if (c.badSchema)
            EXPECT_THROW(in >> v, Archive::BadSchema) << c.what;
        else
            EXPECT_THROW(in >> v, Archive::EndOfFile) << c.what;
        ASSERT_EQ(v.vt, VT_BSTR) << c.what;
        EXPECT_EQ(std::u16string(v.bstrVal), u"kept") << c.what;
        VariantClear(&v);
    }
}

TEST(ArchiveVariant, ReadsTwoDimensionalArrayByRowsOfTheFirstDimension)
{
    ArchiveMemory out(4000);
    // Header: an array of VT_UI1 with 2 dimensions, the first of 256 elements from 0 and the
    // second of 4 from 0. The 1024 bytes follow with the first dimension varying fastest, as the
    // {i, row} lookups below expect.
    out << WORD(VT_ARRAY | VT_UI1) << WORD(VT_UI1) << DWORD(2) << LONG(0) << DWORD(256) << LONG(0) << DWORD(4);
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < 256; ++i)
            out << BYTE((i + row * 7) & 0xFF);
    ArchiveMemory in(out.Data(), out.Size());
    VARIANT v;
    VariantInit(&v);
    in >> v;
    ASSERT_EQ(v.vt, VT_ARRAY | VT_UI1);
    ASSERT_EQ(SafeArrayGetDim(v.parray), 2u);
    // The reader leaves the array unlocked, so VariantClear can destroy it.
    EXPECT_EQ(v.parray->cLocks, 0u);
    for (LONG row = 0; row < 4; ++row)
        for (LONG i = 0; i < 256; i += 51) {
            const LONG index[] = {i, row};
            BYTE value = 0;
            ASSERT_EQ(SafeArrayGetElement(v.parray, index, &value), S_OK);
            EXPECT_EQ(value, (i + row * 7) & 0xFF);
        }
    VariantClear(&v);
}

TEST(ArchiveVariant, ReadsArrayWhoseLastIndexIsNextToTheLargest)
{
    // Dimension 2 runs from 0x7FFFFFFD to 0x7FFFFFFE: stepping past its last
    // row must not leave the range of LONG.
    ArchiveMemory out(64);
    // The first dimension runs from -1 to 0; the four bytes fill it twice, once for each index of
    // the second.
    out << WORD(VT_ARRAY | VT_UI1) << WORD(VT_UI1) << DWORD(2) << LONG(-1) << DWORD(2) << LONG(0x7FFFFFFD)
        << DWORD(2) << BYTE(1) << BYTE(2) << BYTE(3) << BYTE(4);
    ArchiveMemory in(out.Data(), out.Size());
    VARIANT v;
    VariantInit(&v);
    in >> v;
    ASSERT_EQ(v.vt, VT_ARRAY | VT_UI1);
    const struct {
        LONG first, second;
        BYTE value;
    } elements[] = {{-1, 0x7FFFFFFD, 1}, {0, 0x7FFFFFFD, 2}, {-1, 0x7FFFFFFE, 3}, {0, 0x7FFFFFFE, 4}};
    for (const auto& e : elements) {
        const LONG index[] = {e.first, e.second};
        BYTE value = 0;
        ASSERT_EQ(SafeArrayGetElement(v.parray, index, &value), S_OK);
        EXPECT_EQ(value, e.value);
    }
    VariantClear(&v);
}

TEST(ArchiveVariant, ArrayOfTypeWithoutDataReadsNoBytes)
{
    // A one-dimensional array of two BSTR elements: the reader takes no element bytes, so 0xAB is
    // the next byte read.
    const Bytes bytes{VT_BSTR, 0x20, VT_BSTR, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0xAB};
    ArchiveMemory in(bytes.data(), static_cast<DWORD>(bytes.size()));
    VARIANT v;
    VariantInit(&v);
    in >> v;
    EXPECT_EQ(v.vt, VT_ARRAY | VT_BSTR);
    BYTE next = 0;
    in >> next;
    EXPECT_EQ(next, 0xAB);
    VariantClear(&v);
}

TEST(ArchiveMemoryBackEnd, AttachedBufferIsNeverWritten)
{
    BYTE buffer[4] = {1, 2, 3, 4};
    // Even a write at position 0, inside the four bytes, is refused: the archive neither writes
    // into an attached buffer nor grows it.
    ArchiveMemory a(buffer, 4);
    try {
        a << BYTE(9);
        FAIL();
    } catch (const Archive::Exception& e) {
        EXPECT_NE(e.Message().find("data area passed is too small"), std::string::npos) << e.Message();
    }
    a.Seek(3, 0);
    EXPECT_THROW(a.Write("xyz", 3), Archive::Exception);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[3], 4);
    EXPECT_THROW(a.SetSize(2), Archive::Exception);
}

TEST(ArchiveMemoryBackEnd, GrowsInStepsAndZeroFillsGaps)
{
    ArchiveMemory a(4000);
    // Before anything is written there is no buffer, and even a zero-length read raises.
    EXPECT_THROW(a.Read(nullptr, 0), Archive::Exception); // no buffer yet
    // Seeking to 10 and writing one byte makes the size 11, with bytes 0 to 9 zeroed.
    a.Seek(10, 0);
    a << BYTE(0xEE);
    EXPECT_EQ(a.Size(), 11u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.Data()[i], 0) << i;
    // Seek's second argument is the origin (0 the start, 1 the current position, 2 the end), and
    // it returns the new position. Going before the start raises Archive::Exception; an unknown
    // origin raises std::invalid_argument.
    EXPECT_EQ(a.Seek(-1, 1), 10u);
    EXPECT_EQ(a.Seek(0, 2), 11u);
    EXPECT_THROW(a.Seek(-12, 1), Archive::Exception);
    EXPECT_THROW(a.Seek(0, 3), std::invalid_argument);
    a.Seek(4, 0);
    // Truncate cuts the data at the current position and returns the new size; Clear empties it.
    EXPECT_EQ(a.Truncate(), 4u);
    EXPECT_EQ(a.Size(), 4u);
    a.Seek(0, 0);
    EXPECT_EQ(a.Clear(), 0u);
    a << WORD(1);
    EXPECT_EQ(a.Size(), 2u);
    BYTE out[4] = {};
    a.Seek(0, 0);
    // Read returns how many bytes it copied: 2 of the 4 asked for here, and 0 from beyond the end
    // instead of raising.
    EXPECT_EQ(a.Read(out, 4), 2u);
    a.Seek(100, 0);
    EXPECT_EQ(a.Read(out, 4), 0u);
}

TEST(ArchiveFileBackEnd, ReadsWritesAndRefusesSetSize)
{
    TempDir dir;
    const auto path = dir.wide("a.bin");
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    {
        ArchiveFile a(h);
        a << WORD(0x0100) << CString(u"abc");
        EXPECT_EQ(a.Seek(0, 0), 0u);
        // ReadSchema reads back the leading WORD written above.
        EXPECT_EQ(a.ReadSchema(), 0x0100);
        CString s;
        a >> s;
        EXPECT_EQ(s, CString(u"abc"));
        try {
            // SetSize is refused for files with E_UNEXPECTED, whose reason text the exception test
            // shows as "Catastrophic failure".
            a.SetSize(0);
            FAIL();
        } catch (const Archive::Exception& e) {
            EXPECT_EQ(e.Message().rfind("Archive Exception [Catastrophic failure]", 0), 0u);
        }
    }
    EXPECT_TRUE(CloseHandle(h)); // the archive left the handle open
}

TEST(ArchiveStreamBackEnd, RoundTripsThroughAStream)
{
    // A null stream is refused when the archive is built.
    EXPECT_THROW(ArchiveStream(nullptr), Archive::Exception);
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateMemoryStream(&stream), S_OK);
    {
        ArchiveStream a(stream);
        a << WORD(0x0102) << CString(u"x\u00FF");
        a.Seek(0, 0);
        EXPECT_EQ(a.ReadSchema(), 0x0102);
        CString s;
        a >> s;
        EXPECT_EQ(s, CString(u"x\u00FF"));
        // For a stream, SetSize works and returns the new size, and the stream keeps that size
        // after the archive is gone.
        EXPECT_EQ(a.SetSize(2), 2u);
    }
    EXPECT_EQ(AsMemoryStream(stream)->Size(), 2u);
}
