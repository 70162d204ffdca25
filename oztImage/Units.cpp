/*
 * Converts lengths among inches, millimetres and twips with fixed factors. Any other pair,
 * including pixel or parent units and unlisted codes, returns the value unchanged.
 */
#include "oztImage/Units.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kTwipsPerInch = 1440.0;
// Kept as the literal the stored records were computed with (1440 / 25.4).
constexpr double kTwipsPerMillimetre = 56.69291338582677;

} // namespace

double ConvertUnits(double value, oztImage::Units from, oztImage::Units to)
{
    using oztImage::Units;
    if (from == to)
        return value;
    switch (from) {
    case Units::Inch:
        if (to == Units::Millimetre)
            return value * kMillimetresPerInch;
        if (to == Units::Twip)
            return value * kTwipsPerInch;
        break;
    case Units::Millimetre:
        if (to == Units::Inch)
            return value / kMillimetresPerInch;
        if (to == Units::Twip)
            return value * kTwipsPerMillimetre;
        break;
    case Units::Twip:
        if (to == Units::Inch)
            return value / kTwipsPerInch;
        if (to == Units::Millimetre)
            return value / kTwipsPerMillimetre;
        break;
    default:
        break;
    }
    // Reached for a listed source with an unlisted target, or for any other source.
    return value;
}
