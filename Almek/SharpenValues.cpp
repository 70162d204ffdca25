/*
 * Reads sharpening settings guarded by a marker byte and a schema word whose high byte must be
 * 0x01.
 */
#include "Almek/SharpenValues.h"

#include "Almek/Archive.h"

namespace {
constexpr BYTE kMarker = '*';
constexpr WORD kSchema = 0x0100;
} // namespace

Archive& operator>>(Archive& archive, SharpenValues& values)
{
    BYTE marker = 0;
    archive >> marker;
    if (marker != kMarker)
        throw Archive::BadSchema(__FILE__, __LINE__);
    if ((archive.ReadSchema() & 0xFF00) != kSchema)
        throw Archive::BadSchema(__FILE__, __LINE__);
    // Fields go into a copy first, so a read that throws midway leaves values untouched.
    SharpenValues read;
    archive >> read.On >> read.Kernel >> read.Strength;
    values = read;
    return archive;
}
