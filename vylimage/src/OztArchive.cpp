/*
 * Builds the archive's typed reads and writes on the back end's Read, Write and BytesLeft.
 * Fixed-size values are byte copies in native order, which the static_assert pins to
 * little-endian, and GUIDs go field by field. Counts and strings use the shared counted encoding,
 * and every stream-sized payload passes through ReadPayload, which checks BytesLeft before
 * reserving memory. A variant is a type word followed by that type's data. A short read throws
 * endOfFile, a short write STG_E_MEDIUMFULL, and a schema mismatch badSchema.
 */
#include "vylimage/src/OztArchive.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "oztImage/CountedEncoding.h"
#include "platform/win32/hresult.h"

namespace vylimage {

namespace {

// This source name goes with every exception thrown in this file.
constexpr char kSource[] = "Archive";

// Payloads whose size comes from the input are read in chunks of this size
// when the back end cannot tell how much is left.
constexpr DWORD kReadChunk = 64 * 1024;

// Because of this assertion, a value's in-memory bytes are exactly its bytes in the file.
static_assert(std::endian::native == std::endian::little, "the archive format is little-endian");

template <class T>
T ReadValue(COztArchive& archive)
{
    // Values are copied through a byte buffer, so no unaligned or aliased access to the archive's
    // data takes place.
    BYTE bytes[sizeof(T)];
    archive.ReadExact(bytes, sizeof(T));
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template <class T>
void WriteValue(COztArchive& archive, T value)
{
    BYTE bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    archive.WriteExact(bytes, sizeof(T));
}

[[noreturn]] void EndOfFile(int line)
{
    // The exception carries the throwing line number for diagnosis.
    throw COztArchive::Exception(COztArchive::Exception::endOfFile, kSource, line);
}

} // namespace

BOOL COztArchive::Exception::GetErrorMessage(LPWSTR buffer, UINT size, UINT* helpContext) const
{
    // No help context is ever offered.
    if (helpContext)
        *helpContext = 0;
    // Any code other than 0 or 1 reads as "<Unknown>".
    const char16_t* text = Code() == endOfFile ? u"EndOfFile" : Code() == badSchema ? u"BadSchema" : u"<Unknown>";
    CopyMessage(text, buffer, size);
    return TRUE;
}

void COztArchive::ReadExact(void* buffer, DWORD count)
{
    // A count of zero never calls the back end. Any shorter read throws.
    if (count != 0 && Read(buffer, count) < count)
        EndOfFile(__LINE__);
}

void COztArchive::WriteExact(const void* buffer, DWORD count)
{
    // A back end that accepts fewer bytes than asked is treated as a full medium.
    if (count != 0 && Write(buffer, count) < count)
        ThrowOleException(STG_E_MEDIUMFULL, kSource, __LINE__);
}

BYTE COztArchive::ReadByte() { return ReadValue<BYTE>(*this); }
WORD COztArchive::ReadWord() { return ReadValue<WORD>(*this); }
DWORD COztArchive::ReadDword() { return ReadValue<DWORD>(*this); }
ULONGLONG COztArchive::ReadQword() { return ReadValue<ULONGLONG>(*this); }
float COztArchive::ReadFloat() { return ReadValue<float>(*this); }
double COztArchive::ReadDouble() { return ReadValue<double>(*this); }

GUID COztArchive::ReadGuid()
{
    // The GUID takes 16 bytes: a 4-byte Data1, two 2-byte fields, then the 8 raw bytes of Data4.
    GUID guid{};
    guid.Data1 = ReadDword();
    guid.Data2 = ReadWord();
    guid.Data3 = ReadWord();
    ReadExact(guid.Data4, sizeof guid.Data4);
    return guid;
}

void COztArchive::WriteWord(WORD value) { WriteValue(*this, value); }
void COztArchive::WriteDword(DWORD value) { WriteValue(*this, value); }
void COztArchive::WriteQword(ULONGLONG value) { WriteValue(*this, value); }
void COztArchive::WriteFloat(float value) { WriteValue(*this, value); }
void COztArchive::WriteDouble(double value) { WriteValue(*this, value); }

void COztArchive::WriteGuid(const GUID& value)
{
    WriteDword(value.Data1);
    WriteWord(value.Data2);
    WriteWord(value.Data3);
    WriteExact(value.Data4, sizeof value.Data4);
}

WORD COztArchive::ReadSchema(BYTE major)
{
    const WORD schema = ReadWord();
    // With major 2, a stored 0x0210 passes and 0x0305 throws. The minor byte is returned for the
    // caller to judge.
    if ((schema >> 8) != major)
        throw Exception(Exception::badSchema, kSource, __LINE__);
    return schema;
}

LONGLONG COztArchive::ReadCount()
{
    // The counted decoder pulls its bytes through ReadExact, so a truncated count throws
    // endOfFile.
    return oztImage::ReadCount([this](void* buffer, DWORD count) { ReadExact(buffer, count); });
}

void COztArchive::WriteCount(DWORD count)
{
    // The count is encoded into a buffer first, then written in one call.
    std::vector<BYTE> bytes;
    oztImage::AppendCount(bytes, count);
    WriteExact(bytes.data(), static_cast<DWORD>(bytes.size()));
}

std::vector<BYTE> COztArchive::ReadPayload(ULONGLONG count)
{
    const LONGLONG left = BytesLeft();
    // With 10 bytes left and a count of 20, this throws before anything is allocated.
    if (left >= 0 && count > static_cast<ULONGLONG>(left))
        EndOfFile(__LINE__);
    std::vector<BYTE> bytes;
    // When the size is unknown (-1), nothing is reserved and the buffer grows 64 KiB at a time. A
    // bogus count then fails at the first short read, with at most one chunk allocated beyond the
    // real data.
    if (left >= 0)
        bytes.reserve(count);
    while (bytes.size() < count) {
        const DWORD want = static_cast<DWORD>(std::min<ULONGLONG>(kReadChunk, count - bytes.size()));
        const size_t at = bytes.size();
        bytes.resize(at + want);
        ReadExact(bytes.data() + at, want);
    }
    return bytes;
}

std::u16string COztArchive::ReadString()
{
    const LONGLONG count = ReadCount();
    // The marker means a wide string follows: a second count gives the character count, and each
    // character takes 2 bytes.
    if (count == oztImage::kWideStringMarker) {
        const LONGLONG chars = ReadCount();
        // A marker given as the character count is refused as bad schema.
        if (chars == oztImage::kWideStringMarker)
            throw Exception(Exception::badSchema, kSource, __LINE__);
        return oztImage::DecodeWideString(ReadPayload(static_cast<ULONGLONG>(chars) * 2));
    }
    return oztImage::DecodeNarrowString(ReadPayload(static_cast<ULONGLONG>(count)));
}

void COztArchive::WriteString(std::u16string_view text)
{
    std::vector<BYTE> bytes;
    try {
        // An encoding failure for length is reported as E_INVALIDARG.
        bytes = oztImage::EncodeString(text);
    } catch (const std::length_error&) {
        ThrowOleException(E_INVALIDARG, kSource, __LINE__);
    }
    // The bytes are written in 64 KiB pieces, so each DWORD count passed to WriteExact stays
    // bounded.
    for (size_t at = 0; at < bytes.size(); at += kReadChunk)
        WriteExact(bytes.data() + at, static_cast<DWORD>(std::min<size_t>(kReadChunk, bytes.size() - at)));
}

// These are the types the reader and writer have cases for, plus VT_EMPTY and VT_NULL, which carry
// no data.
bool IsStoredVariantType(VARTYPE type)
{
    switch (type) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_BOOL:
    case VT_I4:
    case VT_R4:
    case VT_ERROR:
    case VT_R8:
    case VT_DATE:
    case VT_CY:
    case VT_BSTR:
    case VT_UI1: return true;
    default: return false;
    }
}

void COztArchive::ReadVariant(VARIANT& value)
{
    // The variant is built in a local, so a throw part-way through leaves value as it was.
    VARIANT read;
    VariantInit(&read);
    const WORD type = ReadWord();
    switch (type) {
    case VT_I2:
    // VT_BOOL is stored as the same 16-bit word as VT_I2.
    case VT_BOOL: read.iVal = static_cast<SHORT>(ReadWord()); break;
    case VT_I4:
    case VT_ERROR: read.lVal = ReadLong(); break;
    case VT_R4: read.fltVal = ReadFloat(); break;
    case VT_R8:
    case VT_DATE: read.dblVal = ReadDouble(); break;
    case VT_CY:
        // A currency value is its low DWORD followed by its signed high LONG, 8 bytes in all.
        read.cyVal.s.Lo = ReadDword();
        read.cyVal.s.Hi = ReadLong();
        break;
    case VT_UI1: read.bVal = ReadByte(); break;
    case VT_BSTR: {
        // The BSTR length is a plain DWORD byte count, not the counted encoding.
        const DWORD bytes = ReadDword();
        if (bytes != 0) {
            const std::vector<BYTE> payload = ReadPayload(bytes);
            // The string is copied byte for byte, so an odd length is kept as it is.
            read.bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(payload.data()), bytes);
            // The allocation failure is thrown as bad_alloc before value is touched.
            if (!read.bstrVal)
                throw std::bad_alloc();
        }
        break;
    }
    default: break;
    }
    // An array or a reference has nothing to point at here: what would be
    // a SAFEARRAY or a pointer is not in the stream.
    read.vt = (type & (VT_ARRAY | VT_BYREF)) ? VARTYPE(VT_EMPTY) : type;
    // The target's old contents are freed first. The shallow copy then gives value ownership of
    // any BSTR just read.
    VariantClear(&value);
    value = read;
}

void COztArchive::WriteVariant(const VARIANT& value)
{
    // The check runs before any byte is written, so a refused value leaves nothing partial in the
    // stream.
    if (value.vt & (VT_ARRAY | VT_BYREF))
        ThrowOleException(DISP_E_BADVARTYPE, kSource, __LINE__);
    WriteWord(value.vt);
    switch (value.vt) {
    case VT_I2:
    case VT_BOOL: WriteWord(static_cast<WORD>(value.iVal)); break;
    case VT_I4:
    case VT_ERROR: WriteLong(value.lVal); break;
    case VT_R4: WriteFloat(value.fltVal); break;
    case VT_R8:
    case VT_DATE: WriteDouble(value.dblVal); break;
    case VT_CY:
        WriteDword(value.cyVal.s.Lo);
        WriteLong(value.cyVal.s.Hi);
        break;
    case VT_UI1: WriteByte(value.bVal); break;
    case VT_BSTR: {
        // A null BSTR is written as length 0, and WriteExact then writes no bytes.
        const DWORD bytes = value.bstrVal ? SysStringByteLen(value.bstrVal) : 0;
        WriteDword(bytes);
        WriteExact(value.bstrVal, bytes);
        break;
    }
    // Types without data write only their type word, which matches the reader's default case.
    default: break;
    }
}

} // namespace vylimage
