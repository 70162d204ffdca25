#include "tazu/foundation/CutMarks.h"

#include <algorithm>

#include "Almek/Archive.h"
#include "tazu/foundation/Options.h"

namespace {

constexpr WORD kSchema = 0x0100;
constexpr BYTE kCutFlag = 0x01;
constexpr BYTE kSecondFlag = 0x02;
// A count comes from the job file: room is made for at most this many
// positions ahead, the rest only as they are actually read.
constexpr DWORD kPositionsReservedAhead = 1024;

} // namespace

CutMarks::CutMarks()
    : units_(GetOptions().UseMetricUnits() ? oztImage::Units::Millimetre : oztImage::Units::Inch),
      positions_(std::make_shared<const std::vector<Position>>())
{
}

std::vector<CutMarks::Segment> CutMarks::GetSegments(oztImage::Units target, float width, float height) const
{
    const std::vector<Position>& positions = *positions_;
    const float along = AlongWidth() ? width : height;
    const float across = AlongWidth() ? height : width;
    // Extent, start and end are single precision, as the stored parts were.
    const float extent = static_cast<float>(ConvertUnits(along, target, units_));
    auto inside = [&](size_t i) { return i < positions.size() && positions[i].position < extent; };

    std::vector<Segment> segments;
    float start = 0.0f;
    size_t i = 0;
    do {
        Marks marks;
        marks.direction = AlongWidth() ? 1 : 2;
        for (; inside(i) && !positions[i].cut; ++i)
            marks.offsets.push_back(static_cast<float>(ConvertUnits(positions[i].position - start, units_, target)));

        // Only a position on the page closes a segment; the last segment
        // runs to the edge and takes no flag from a position beyond it.
        BYTE closing = 0;
        float end = extent;
        if (inside(i)) {
            closing = positions[i].second ? 1 : 0;
            end = static_cast<float>(positions[i].position);
            ++i;
        }

        if (end > start) {
            const float length = end - start;
            const double centre = ConvertUnits(start + length * 0.5, units_, target);
            const double size = ConvertUnits(length, units_, target);
            Segment segment;
            segment.geometry.units = target;
            if (AlongWidth()) {
                segment.geometry.cx = centre;
                segment.geometry.width = size;
                segment.geometry.cy = across * 0.5;
                segment.geometry.height = across;
            } else {
                segment.geometry.cy = centre;
                segment.geometry.height = size;
                segment.geometry.cx = across * 0.5;
                segment.geometry.width = across;
            }
            segment.marks = std::move(marks);
            segment.closing = closing;
            segments.push_back(std::move(segment));
        }
        start = end;
    } while (start < extent);
    return segments;
}

Archive& operator>>(Archive& archive, CutMarks& marks)
{
    const WORD schema = archive.ReadSchema();
    if (HIBYTE(schema) != HIBYTE(kSchema))
        throw Archive::BadSchema(__FILE__, __LINE__);
    BYTE orientation = 0;
    LONG units = 0;
    DWORD count = 0;
    archive >> orientation >> units >> count;

    auto positions = std::make_shared<std::vector<CutMarks::Position>>();
    positions->reserve(std::min(count, kPositionsReservedAhead));
    for (DWORD n = 0; n < count; ++n) {
        CutMarks::Position p;
        BYTE flags = 0;
        archive >> p.position >> flags;
        p.cut = (flags & kCutFlag) != 0;
        p.second = (flags & kSecondFlag) != 0;
        positions->push_back(p);
    }

    // Nothing changes unless the whole record was read.
    marks.orientation_ = orientation;
    marks.units_ = static_cast<oztImage::Units>(units);
    marks.positions_ = std::move(positions);
    return archive;
}

Archive& operator<<(Archive& archive, const CutMarks::Marks& marks)
{
    archive << kSchema << marks.direction << static_cast<DWORD>(marks.offsets.size());
    for (float offset : marks.offsets)
        archive << offset;
    return archive;
}
