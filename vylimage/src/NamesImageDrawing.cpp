/*
 * Turns an image's geometry into what the name-caption model draws with: the frame converted to
 * inches and then to points, its unturned rectangle on the device, its rotation in tenths of a
 * degree, and the device's pixels per inch. DrawNameCaption first drops frames without physical
 * units and frames that are not visible, and only then takes the DC. The clip frame is selected
 * into that DC before NameCaptions::DrawNames runs, and the ClipSelection local keeps it there
 * until the function returns.
 */
#include "vylimage/src/NamesImageDrawing.h"

#include <cmath>

#include "oztImage/DeviceMapping.h"
#include "oztImage/ImageFlags.h"
#include "oztImage/Units.h"
#include "vylimage/src/ClipRegion.h"
#include "vylimage/src/RenderDC.h"
#include "vylimage/src/Visibility.h"

namespace vylimage {

namespace {

using oztImage::Units;

// There are 72 typographic points to the inch, so a frame 2 inches wide is 144 points wide.
constexpr double kPointsPerInch = 72;

bool HasPhysicalSize(Units units)
{
    // Pixels and Parent are the units that have no physical size.
    return units == Units::Inch || units == Units::Millimetre || units == Units::Twip;
}

oztImage::Geometry InInches(const oztImage::Geometry& g)
{
    const auto inches = [&](double value) { return ConvertUnits(value, g.units, Units::Inch); };
    return oztImage::Geometry(Units::Inch, inches(g.cx), inches(g.cy), inches(g.width), inches(g.height),
                              g.rotation);
}

} // namespace

Resolution DeviceResolution(const ImageDrawContext& context, const oztImage::Geometry& inches)
{
    if (HasPhysicalSize(context.units)) {
        // The context gives units per pixel, so the reciprocal of that scale in inches is pixels
        // per inch: 0.01 inch per pixel gives 100. fabs discards the sign of a flipped axis.
        return Resolution{1.0 / std::fabs(ConvertUnits(context.unitsPerPixelX, context.units, Units::Inch)),
                          1.0 / std::fabs(ConvertUnits(context.unitsPerPixelY, context.units, Units::Inch))};
    }
    const oztImage::Geometry device = oztImage::MapToDevice(context, inches);
    // Without a physical scale, the resolution is the frame's device size over its size in inches:
    // a frame 2 inches wide that maps to 192 pixels gives 96.
    return Resolution{std::fabs(device.width / inches.width), std::fabs(device.height / inches.height)};
}

int RotationTenths(double turns)
{
    // A NaN or infinite rotation draws unturned.
    if (!std::isfinite(turns))
        return 0;
    // Whole turns are dropped and the sign is kept: 1.25 turns gives 0.25 × 3600 = 900, and -0.5
    // turns gives -1800.
    return static_cast<int>((turns - std::trunc(turns)) * 360.0 * 10.0);
}

void DrawNameCaption(NameCaptions& captions, COztRenderDC& surface, const ImageDrawContext& context,
                     const oztImage::Geometry& geometry, const ImageClipFrame& clip, int drawFlags)
{
    // A caption has a size in points only on a page of physical units.
    if (geometry.units == Units::Pixels || geometry.units == Units::Parent)
        return;
    // Invisible frames return before the drawing DC is fetched.
    if (!IsVisible(context, geometry))
        return;
    HDC dc = surface.GetDrawingDC();
    const oztImage::Geometry inches = InInches(geometry);
    // The frame's own rectangle: the text is laid out from its top-left
    // corner and turned with it about its centre.
    const RECT rect = oztImage::UnturnedRect(oztImage::MapToDevice(context, inches));
    const ClipSelection clipping(dc, context, clip);
    // Size is passed in points, but rect is in device pixels, and the rotation comes from the
    // original geometry, not the converted one.
    captions.DrawNames(dc, inches.width * kPointsPerInch, inches.height * kPointsPerInch, rect,
                       RotationTenths(geometry.rotation), DeviceResolution(context, inches),
                       (drawFlags & oztImage::kDrawDesignView) != 0);
}

} // namespace vylimage
