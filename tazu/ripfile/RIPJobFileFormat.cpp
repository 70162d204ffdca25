/*
 * Encodes each piece of a RIP job file as its own byte vector by streaming fields into a fresh
 * in-memory archive and copying out what was written. The encoders share no state. The header
 * encoder reserves the page table as one zero DWORD per page, so the caller can later overwrite
 * that space in place with EncodeRIPPageTable's bytes once the record offsets are known. A page
 * record is encoded in two steps: first its head, then either the whole-page marker or the part
 * list.
 */
#include "tazu/ripfile/RIPJobFileFormat.h"

#include "Almek/Archive.h"
#include "oztImage/GeometryRaw.h"
#include "tazu/rip/JobCheckWord.h"
#include "tazu/rip/JobFileFormat.h"

namespace {

// The bytes written into a growing memory archive.
class Encoder {
public:
    Archive& archive() { return archive_; }
    // Copies only the bytes written so far, as many as Size() reports, out of the archive's
    // buffer.
    std::vector<BYTE> Bytes() const { return {archive_.Data(), archive_.Data() + archive_.Size()}; }

private:
    ArchiveMemory archive_{4096};
};

} // namespace

std::vector<BYTE> EncodeRIPJobHeader(const RIPJobHeader& header)
{
    Encoder encoder;
    Archive& out = encoder.archive();
    out.WriteExact(kJobMagic, sizeof kJobMagic);
    out << kRIPJobKind << header.version << header.targetPrinter;
    out.WriteExact(header.jobId.data(), static_cast<DWORD>(header.jobId.size()));
    // The check word is computed from the same job id and value written just before it, so all
    // three stay consistent in the file.
    out << header.jobValue << header.user << header.computer << header.sent << header.detail << header.title
        << JobCheckWord(header.jobId, header.jobValue) << header.pageBaseName << header.pageCount;
    // Each page reserves 4 bytes. For a page count of 3 that is 12 zero bytes, exactly the size
    // EncodeRIPPageTable gives for three offsets, so the table can be patched over them.
    for (DWORD i = 0; i < header.pageCount; ++i)
        out << DWORD{0};
    return encoder.Bytes();
}

std::vector<BYTE> EncodeRIPPageTable(const std::vector<DWORD>& offsets)
{
    Encoder encoder;
    for (DWORD offset : offsets)
        encoder.archive() << offset;
    return encoder.Bytes();
}

std::vector<BYTE> EncodeRIPPageRecordHead(const RIPPageRecordHead& head)
{
    Encoder encoder;
    // The DWORD 0 is the fixed zero field the layout puts between the version and the description.
    encoder.archive() << head.version << DWORD{0} << head.description << head.copies << head.width << head.height
                      << head.position;
    return encoder.Bytes();
}

std::vector<BYTE> EncodeRIPWholePage()
{
    Encoder encoder;
    encoder.archive() << DWORD{0};
    return encoder.Bytes();
}

std::vector<BYTE> EncodeRIPPageParts(WORD recordVersion, BYTE orientation,
                                     const std::vector<CutMarks::Segment>& parts)
{
    Encoder encoder;
    Archive& out = encoder.archive();
    // The part count comes first, then the orientation byte; an empty list still writes both.
    out << static_cast<DWORD>(parts.size()) << orientation;
    for (const CutMarks::Segment& part : parts) {
        const oztImage::GeometryRaw raw = oztImage::ToRaw(part.geometry);
        out.WriteExact(raw.data(), static_cast<DWORD>(raw.size()));
        out << part.marks;
        // Under kRIPPageRecord (0x0100) an entry ends after its marks; from 0x0200 on it also
        // carries the closing-flag byte.
        if (recordVersion >= kRIPPageRecordRepeatsOnce)
            out << part.closing;
    }
    return encoder.Bytes();
}
