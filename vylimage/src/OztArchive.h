// The library's archive: little-endian values, counts and strings in the
// counted encoding shared with the station (oztImage/CountedEncoding.h), and
// VARIANTs, read from and written to a byte back end. Lengths and counts that
// come from the input are checked against the bytes left before anything is
// allocated from them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/com/variant.h"
#include "vylimage/src/OztException.h"

namespace vylimage {

class COztArchive {
public:
    // The archive's own failures: a short read (end of file) or a record of
    // another schema. The HRESULT of either is E_FAIL.
    class Exception : public COztException {
    public:
        enum Cause : LONG { endOfFile = 0, badSchema = 1 };

        Exception(Cause cause, const char* source, int line) : COztException(source, line, cause) {}
        // "EndOfFile", "BadSchema", or "<Unknown>" for any other code.
        BOOL GetErrorMessage(LPWSTR buffer, UINT size, UINT* helpContext = nullptr) const override;
        HRESULT GetHResult() const override { return E_FAIL; }
    };

    virtual ~COztArchive() = default;

    // The number of bytes read: fewer at the end of the data.
    virtual DWORD Read(void* buffer, DWORD count) = 0;
    virtual DWORD Write(const void* buffer, DWORD count) = 0;
    // origin as for IStream::Seek; answers the low 32 bits of the position.
    virtual DWORD Seek(LONG offset, DWORD origin) = 0;

    // Exactly count bytes, or Exception(endOfFile).
    void ReadExact(void* buffer, DWORD count);
    // All count bytes, or COztOleException(STG_E_MEDIUMFULL) for a back end
    // that took fewer.
    void WriteExact(const void* buffer, DWORD count);

    BYTE ReadByte();
    WORD ReadWord();
    DWORD ReadDword();
    LONG ReadLong() { return static_cast<LONG>(ReadDword()); }
    ULONGLONG ReadQword();
    float ReadFloat();
    double ReadDouble();
    GUID ReadGuid();

    void WriteByte(BYTE value) { WriteExact(&value, 1); }
    void WriteWord(WORD value);
    void WriteDword(DWORD value);
    void WriteLong(LONG value) { WriteDword(static_cast<DWORD>(value)); }
    void WriteQword(ULONGLONG value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    void WriteGuid(const GUID& value);

    // A schema word whose high byte (the major version) must be `major`,
    // else Exception(badSchema).
    WORD ReadSchema(BYTE major);

    LONGLONG ReadCount();
    void WriteCount(DWORD count);
    std::u16string ReadString();
    void WriteString(std::u16string_view text);

    // Replaces the target only when the whole value was read. The types that
    // carry data are read with it; a type with the array or by-reference bit
    // loads as VT_EMPTY (it has no payload here to point at); any other type
    // keeps its type word with an empty payload.
    void ReadVariant(VARIANT& value);
    // The type word, then the data the reader reads for it. An array or
    // by-reference value cannot be written (COztOleException
    // DISP_E_BADVARTYPE).
    void WriteVariant(const VARIANT& value);

    // The bytes between the position and the end, or -1 when the back end
    // cannot tell.
    virtual LONGLONG BytesLeft() = 0;

private:
    // count bytes whose number came from the input: refused before any
    // allocation when fewer are left, read in bounded chunks otherwise.
    std::vector<BYTE> ReadPayload(ULONGLONG count);
};

// True for the VARIANT types whose data the archive stores.
bool IsStoredVariantType(VARTYPE type);

} // namespace vylimage
