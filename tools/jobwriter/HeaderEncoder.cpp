/*
 * Serialises a JobContent into job header bytes in a fixed order: the signature (magic bytes and
 * kind), the job header, then one record per page, written through the Word, Dword, String and Raw
 * writers. The high byte of the version picks the layout. Layout 1 writes only detail and name
 * with short page records, while the others add the id, user, computer, time, check word and ICM
 * entries. The optional counts, lengths, schemas and check word default to values computed from
 * the content, but a given value is written as is.
 */
#include "tools/jobwriter/HeaderEncoder.h"

namespace jobwriter {
namespace {

bool IsLayout1(WORD version)
{
    // Only the high byte is compared, so every minor revision of layout 1 takes the short header
    // and short page records.
    return (version & 0xFF00) == kVersionLayout1;
}

} // namespace

// The 16 id bytes are summed as eight little-endian words, then XORed with jobValue and its high
// half, and the low 16 bits are kept. With only id[0] = 1 and jobValue 0x00010010, the result is 1
// ^ 0x00010010 ^ 0x0001 = 0x0010.
WORD CheckWord(const std::array<BYTE, 16>& jobId, DWORD jobValue)
{
    DWORD sum = 0;
    for (size_t i = 0; i < jobId.size(); i += 2)
        sum += DWORD(jobId[i]) | (DWORD(jobId[i + 1]) << 8);
    return static_cast<WORD>((sum ^ jobValue ^ (jobValue >> 16)) & 0xFFFF);
}

void HeaderEncoder::Value(const ValueContent& value)
{
    // VARIANT type codes.
    constexpr WORD kEmpty = 0;
    constexpr WORD kInt = 3;
    constexpr WORD kDouble = 5;
    constexpr WORD kText = 8;
    switch (value.kind) {
    case ValueContent::Kind::Empty: Word(kEmpty); break;
    case ValueContent::Kind::Int:
        Word(kInt);
        Long(value.intValue);
        break;
    case ValueContent::Kind::Double:
        Word(kDouble);
        Double(value.doubleValue);
        break;
    case ValueContent::Kind::Text:
        // The byte length, then the UTF-16 units.
        Word(kText);
        // "hi" is written as 08 00, then 04 00 00 00, then 68 00 69 00.
        Dword(static_cast<DWORD>(value.text.size() * 2));
        for (char16_t c : value.text)
            Word(static_cast<WORD>(c));
        break;
    // Raw content is written without a type code, exactly as given.
    case ValueContent::Kind::Raw: Raw(value.raw); break;
    }
}

void HeaderEncoder::Signature(const JobContent& job)
{
    Raw(job.magic);
    String(job.kind);
}

void HeaderEncoder::JobHeader(const JobContent& job)
{
    Word(job.version);
    if (IsLayout1(job.version)) {
        String(job.detail);
        String(job.name);
    } else {
        Raw(job.jobId);
        Dword(job.jobValue);
        String(job.user);
        String(job.computer);
        Double(job.sent);
        String(job.detail);
        String(job.name);
        Word(job.checkWord.value_or(CheckWord(job.jobId, job.jobValue)));
        switch (job.version & 0xFF00) {
        // This version holds exactly one entry: the first one, or a default entry when the list is
        // empty.
        case kVersionOneIcmEntry: IcmEntry(job.icm.empty() ? IcmEntryContent{} : job.icm.front()); break;
        case kVersionIcmTable:
            // A given icmCount is written even when it differs from the number of entries that
            // follow.
            Dword(job.icmCount.value_or(static_cast<DWORD>(job.icm.size())));
            for (const IcmEntryContent& entry : job.icm) {
                Long(entry.key);
                IcmEntry(entry);
            }
            break;
        default: break;
        }
    }
    // The record count ends both layouts and defaults to the number of pages written after it.
    Dword(job.recordCount.value_or(static_cast<DWORD>(job.pages.size())));
}

void HeaderEncoder::IcmEntry(const IcmEntryContent& entry)
{
    Long(entry.spaceId);
    // Only the profile space carries a length and profile bytes; other spaces write their id
    // alone.
    if (entry.spaceId == kSpaceProfile) {
        Dword(entry.profileLength.value_or(static_cast<DWORD>(entry.profile.size())));
        Raw(entry.profile);
    }
}

void HeaderEncoder::CutMarks(const CutMarksContent& marks)
{
    Word(marks.schema);
    Byte(marks.orientation);
    Long(marks.units);
    Dword(marks.count.value_or(static_cast<DWORD>(marks.positions.size())));
    for (const CutPosition& p : marks.positions) {
        Double(p.position);
        Byte(p.flags);
    }
}

void HeaderEncoder::Sharpen(const SharpenContent& sharpen)
{
    Byte(sharpen.marker);
    Word(sharpen.schema);
    Byte(sharpen.on);
    Word(sharpen.kernel);
    Word(sharpen.strength);
}

void HeaderEncoder::PageRecord(WORD version, const PageContent& page)
{
    if (IsLayout1(version))
        PageRecord1(page);
    else
        PageRecord2(page);
}

void HeaderEncoder::PageRecord1(const PageContent& page)
{
    // Records from 0x0110 on end with sharpen values.
    constexpr WORD kSharpenSchema = 0x0110;
    // Without an explicit schema, a sharpen setting selects 0x0110 and its absence selects 0x0100.
    // An explicit schema always wins.
    const WORD schema = page.schema.value_or(page.sharpen ? kSharpenSchema : 0x0100);
    Word(schema);
    Dword(page.flags);
    String(page.pageName);
    String(page.imageName);
    Dword(page.copies);
    Double(page.width);
    Double(page.height);
    Dword(page.position);
    String(page.indexText);
    for (int i = 0; i < 5; ++i)
        Dword(0);
    Value(page.value);
    // Sharpen values follow only for 0x01xx schemas from 0x0110 up. A schema of 0x0110 without
    // sharpen writes the default values, and 0x0100 omits them even when sharpen is set.
    if ((schema & 0xFF00) == 0x0100 && schema >= kSharpenSchema)
        Sharpen(page.sharpen.value_or(SharpenContent{}));
}

void HeaderEncoder::PageRecord2(const PageContent& page)
{
    Word(page.schema.value_or(0x0300));
    Dword(page.flags);
    String(page.pageName);
    String(page.imageName);
    Dword(page.copies);
    Double(page.width);
    Double(page.height);
    CutMarks(page.cutMarks);
    Dword(page.position);
    Dword(0);
    Value(page.value);
}

std::vector<BYTE> EncodeJobHeader(const JobContent& job)
{
    HeaderEncoder out;
    out.Signature(job);
    out.JobHeader(job);
    for (const PageContent& page : job.pages)
        out.PageRecord(job.version, page);
    // Returns a copy of the accumulated bytes.
    return out.Data();
}

} // namespace jobwriter
