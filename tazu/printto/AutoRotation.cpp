/*
 * Chooses the quarter turns, 0 to 3, for an image file from its size in inches and the settings'
 * rotation limit and flags.
 */
#include "tazu/printto/AutoRotation.h"

int GetAutoQuarterTurns(float width, float height, const OutputSettingsRecord& settings)
{
    if (settings.rotationLimit == 0)
        return settings.rotation;
    const LONG flags = settings.rotationFlags;
    if (flags == -1)
        return 0;
    const float limit = static_cast<float>(settings.rotationLimit);
    const bool heightFirst = (flags & 0x01) == 0;
    // The side compared first, and the other.
    const bool first = heightFirst ? limit >= height : limit >= width;
    const bool second = heightFirst ? limit >= width : limit >= height;
    bool turn = false;
    // Example, with flags 0 and limit 10: a 12 x 8 picture has its height within the limit and its
    // width not, so it stays upright and 0 is returned.
    if (first && !second)
        turn = false;
    else if (second && !first)
        turn = true;
    else if (first && second)
        turn = heightFirst ? width > height : height > width;
    else
        turn = heightFirst ? height > width : width > height;
    if (!turn)
        return (flags & 0x100) ? 2 : 0;
    const bool direction = (flags & 0x10) != 0;
    const bool halfMore = (flags & 0x100) != 0;
    // With bit 0x100 set, a turn gives 3 when bit 0x10 is also set and 1 otherwise.
    return direction != halfMore ? 1 : 3;
}
