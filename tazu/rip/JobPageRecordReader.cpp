#include "tazu/rip/JobPageRecordReader.h"

#include <cmath>
#include <limits>

#include "Almek/Archive.h"
#include "tazu/rip/JobHeaderBounds.h"

namespace {

constexpr WORD kLayout1Schema = 0x0100;
// First-layout records from this schema on carry sharpen values.
constexpr WORD kLayout1SharpenSchema = 0x0110;
constexpr WORD kLayout2Schema = 0x0200;
constexpr WORD kLayout2LaterSchema = 0x0300;
// Flag bit of a second-layout record: the page image takes its bitmaps
// from "@Bitmaps".
constexpr DWORD kOwnBitmapsFlag = 0x1;
constexpr int kReservedDwords1 = 5;

// Copies beyond this are a damaged count, not an order.
constexpr DWORD kMaxCopies = 9999;

bool ValidCopies(DWORD copies)
{
    return copies >= 1 && copies <= kMaxCopies;
}

// Page sizes are stored as doubles and kept as floats.
bool ToPageLength(double stored, float& length)
{
    if (!std::isfinite(stored) || stored <= 0.0 || stored > std::numeric_limits<float>::max())
        return false;
    length = static_cast<float>(stored);
    return length > 0.0f;
}

// The fields both layouts share, from the page name to the height.
bool ReadPageFields(Archive& archive, JobPageRecord& record)
{
    record.pageName = ReadBoundedString(archive);
    record.imageName = ReadBoundedString(archive);
    DWORD copies = 0;
    double width = 0.0;
    double height = 0.0;
    archive >> copies >> width >> height;
    if (!ValidCopies(copies) || !ToPageLength(width, record.width) || !ToPageLength(height, record.height))
        return false;
    record.copies = static_cast<int>(copies);
    return true;
}

} // namespace

bool ReadJobPageRecord1(Archive& archive, JobPageRecord& record)
{
    const WORD schema = archive.ReadSchema();
    if ((schema & 0xFF00) != kLayout1Schema)
        throw Archive::BadSchema(__FILE__, __LINE__);
    DWORD reserved = 0;
    archive >> reserved;
    if (!ReadPageFields(archive, record))
        return false;
    DWORD position = 0;
    archive >> position;
    record.position = static_cast<int>(position);
    record.indexText = ReadBoundedString(archive);
    for (int i = 0; i < kReservedDwords1; ++i)
        archive >> reserved;
    ReadBoundedVariant(archive, record.value);
    if (schema >= kLayout1SharpenSchema)
        archive >> record.sharpen;
    return true;
}

bool ReadJobPageRecord2(Archive& archive, JobPageRecord& record)
{
    const WORD schema = archive.ReadSchema();
    if ((schema & 0xFF00) != kLayout2Schema && (schema & 0xFF00) != kLayout2LaterSchema)
        throw Archive::BadSchema(__FILE__, __LINE__);
    DWORD flags = 0;
    archive >> flags;
    record.ownBitmaps = (flags & kOwnBitmapsFlag) != 0;
    if (!ReadPageFields(archive, record))
        return false;
    ReadBoundedCutMarks(archive, record.cutMarks);
    DWORD position = 0;
    DWORD reserved = 0;
    archive >> position >> reserved;
    record.position = static_cast<int>(position);
    ReadBoundedVariant(archive, record.value);
    return true;
}
