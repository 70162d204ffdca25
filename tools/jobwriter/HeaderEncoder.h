// The bytes of "@Header": little-endian numbers, counted strings and
// VARIANTs in the station's archive encoding, written field by field.
// EncodeJobHeader writes a whole JobContent; the field writers are public so
// that a test can put any bytes where a field belongs.
#pragma once

#include <vector>

#include "tools/common/ByteEncoder.h"
#include "tools/jobwriter/JobContent.h"

namespace jobwriter {

class HeaderEncoder : public tools::ByteEncoder {
public:
    void Value(const ValueContent& value);

    void Signature(const JobContent& job);
    void JobHeader(const JobContent& job);
    void IcmEntry(const IcmEntryContent& entry);
    void CutMarks(const CutMarksContent& marks);
    void Sharpen(const SharpenContent& sharpen);
    // In the layout of the header version.
    void PageRecord(WORD version, const PageContent& page);

private:
    void PageRecord1(const PageContent& page);
    void PageRecord2(const PageContent& page);
};

std::vector<BYTE> EncodeJobHeader(const JobContent& job);

} // namespace jobwriter
