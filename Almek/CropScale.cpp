/*
 * Writes a CropScale's x, y and scale behind a schema word, and reads them back after checking the
 * word's high byte.
 */
#include "Almek/CropScale.h"

#include "Almek/Archive.h"

namespace {
// High byte 0x01 is the major schema; the low byte is a minor one.
constexpr WORD kSchema = 0x0100;
}

Archive& operator<<(Archive& archive, const CropScale& cropScale)
{
    archive << kSchema << cropScale.x << cropScale.y << cropScale.scale;
    return archive;
}

Archive& operator>>(Archive& archive, CropScale& cropScale)
{
    // Masking keeps the major byte only: 0x0105 is accepted, 0x0200 throws BadSchema.
    if ((archive.ReadSchema() & 0xFF00) != kSchema)
        throw Archive::BadSchema(__FILE__, __LINE__);
    double x = 0, y = 0, scale = 0;
    archive >> x >> y >> scale;
    // The fields are assigned only after all three reads have returned.
    cropScale.x = x;
    cropScale.y = y;
    cropScale.scale = scale;
    return archive;
}
