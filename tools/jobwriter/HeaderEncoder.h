// The bytes of "@Header": little-endian numbers, counted strings and
// VARIANTs in the station's archive encoding, written field by field.
// EncodeJobHeader writes a whole JobContent; the field writers are public so
// that a test can put any bytes where a field belongs.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "tools/jobwriter/JobContent.h"

namespace jobwriter {

class HeaderEncoder {
public:
    void Raw(std::span<const BYTE> bytes);
    void Byte(BYTE value);
    void Word(WORD value);
    void Dword(DWORD value);
    void Long(LONG value);
    void Double(double value);
    // Below 0xFF one byte; else 0xFF and a word below 0xFFFE; else 0xFF,
    // 0xFFFF and a dword.
    void Count(DWORD count);
    // ASCII texts as bytes; any other as the wide form (0xFF, 0xFFFE, the
    // count of UTF-16 units, then the units).
    void String(const std::u16string& text);
    void Value(const ValueContent& value);

    void Signature(const JobContent& job);
    void JobHeader(const JobContent& job);
    void IcmEntry(const IcmEntryContent& entry);
    void CutMarks(const CutMarksContent& marks);
    void Sharpen(const SharpenContent& sharpen);
    // In the layout of the header version.
    void PageRecord(WORD version, const PageContent& page);

    const std::vector<BYTE>& Data() const { return data_; }

private:
    void PageRecord1(const PageContent& page);
    void PageRecord2(const PageContent& page);

    std::vector<BYTE> data_;
};

std::vector<BYTE> EncodeJobHeader(const JobContent& job);

} // namespace jobwriter
