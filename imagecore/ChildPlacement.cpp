/*
 * Maps child geometries, expressed in parent fractions or in units relative to a parent frame,
 * into their container's coordinates. PlaceInFrame does the work for one geometry, and
 * PlaceClipInFrame applies it to each geometry of a clip. CoverArea scales an image frame to cover
 * an area while keeping its aspect ratio. IntersectClips and ClipTo build clip frames from
 * geometries.
 */
#include "imagecore/ChildPlacement.h"

#include <algorithm>
#include <cmath>

namespace imagecore {

using oztImage::Geometry;
using oztImage::ParentFrame;
using oztImage::Units;

namespace {

bool IsQuarterTurn(double turns)
{
    // An exact comparison, so this holds only for turns that have already been normalised to
    // exactly a quarter or three quarters.
    return turns == 0.25 || turns == 0.75;
}

// Child lengths per container length on each axis, for lengths given in
// `units` inside the frame.
void FrameScales(const Geometry& container, const ParentFrame& frame, Units units, double& sx, double& sy)
{
    if (frame.units == Units::Parent) {
        // In parent units the frame does not stretch anything, so one factor converts the child's
        // units straight into the container's.
        sx = sy = ConvertUnits(1.0, units, container.units);
        return;
    }
    const double width = ConvertUnits(frame.width, frame.units, units);
    const double height = ConvertUnits(frame.height, frame.units, units);
    // A frame side of zero gives a scale of 0 on that axis instead of a division by zero.
    sx = width != 0 ? container.width / width : 0.0;
    sy = height != 0 ? container.height / height : 0.0;
}

} // namespace

double NormalizeTurns(double turns)
{
    if (!std::isfinite(turns))
        return 0.0;
    const double fraction = turns - std::floor(turns);
    // A tiny negative turn such as -1e-20 gives -1e-20 + 1, which rounds to exactly 1.0; that is
    // mapped to 0 to keep the result in [0, 1).
    return fraction >= 1.0 ? 0.0 : fraction;
}

Geometry PlaceInFrame(const Geometry& container, const ParentFrame& frame, const Geometry& child)
{
    double x, y, width, height;
    if (child.units == Units::Parent) {
        // In parent units, positions and sizes are fractions of the container. For example, cx 0.5
        // in a container 200 wide gives x = 100.
        x = child.cx * container.width;
        y = child.cy * container.height;
        width = child.width * container.width;
        height = child.height * container.height;
    } else {
        double sx = 0, sy = 0;
        FrameScales(container, frame, child.units, sx, sy);
        x = child.cx * sx;
        y = child.cy * sy;
        // A child turned a quarter within its container lies with its
        // width along the container's height.
        const bool across = IsQuarterTurn(NormalizeTurns(child.rotation));
        width = child.width * (across ? sy : sx);
        height = child.height * (across ? sx : sy);
    }
    // Child offsets are measured from the container's top-left corner before it is turned. The
    // resulting point is then turned about the container's centre, so the child turns with the
    // container.
    const double left = container.cx - container.width / 2;
    const double top = container.cy - container.height / 2;
    const oztImage::RotatedPoint centre =
        oztImage::RotatePoint(left + x, top + y, container.cx, container.cy, container.rotation);
    return Geometry(container.units, centre.x, centre.y, width, height,
                    NormalizeTurns(child.rotation + container.rotation));
}

ImageClipFrame PlaceClipInFrame(const Geometry& container, const ParentFrame& frame, const ImageClipFrame& clip)
{
    ImageClipFrame placed = clip;
    if (clip.kind == oztImage::kClipGeometry) {
        placed.geometry = PlaceInFrame(container, frame, clip.geometry);
    } else if (clip.kind == oztImage::kClipIntersection) {
        // The count is clamped so that a corrupt count cannot index past the geometries array.
        const int count = std::clamp<int>(clip.count, 0, oztImage::kClipFrameMaxGeometries);
        for (int i = 0; i < count; ++i)
            placed.geometries[i] = PlaceInFrame(container, frame, clip.geometries[i]);
    }
    return placed;
}

Geometry CoverArea(const Geometry& area, const ParentFrame& imageFrame)
{
    const bool sized = imageFrame.units != Units::Parent && std::isfinite(imageFrame.width) &&
                       std::isfinite(imageFrame.height) && imageFrame.width > 0 && imageFrame.height > 0;
    if (!sized)
        return area;
    // Only the ratio of the frame's sides counts, so its units need no
    // conversion into the area's.
    const double scale = std::max(area.width / imageFrame.width, area.height / imageFrame.height);
    return Geometry(area.units, area.cx, area.cy, imageFrame.width * scale, imageFrame.height * scale,
                    area.rotation);
}

ImageClipFrame IntersectClips(const ImageClipFrame& outer, const ImageClipFrame& inner)
{
    // Inner geometries come first. Only the first kClipFrameMaxGeometries geometries of the
    // combined list are kept.
    std::vector<Geometry> all = ClipGeometries(inner);
    const std::vector<Geometry> more = ClipGeometries(outer);
    all.insert(all.end(), more.begin(), more.end());
    if (all.empty())
        return NoClip();
    if (all.size() == 1)
        return ClipTo(all.front());
    ImageClipFrame both;
    both.kind = oztImage::kClipIntersection;
    // The first geometry is also stored in the single-geometry field, as well as in the list.
    both.geometry = all.front();
    const std::size_t count = std::min<std::size_t>(all.size(), oztImage::kClipFrameMaxGeometries);
    both.count = static_cast<std::int16_t>(count);
    std::copy_n(all.begin(), count, both.geometries);
    return both;
}

ImageClipFrame ClipTo(const Geometry& geometry)
{
    ImageClipFrame clip;
    clip.kind = oztImage::kClipGeometry;
    clip.geometry = geometry;
    return clip;
}

} // namespace imagecore
