// Cut marks of a job page: positions along one edge where the printed sheet
// is cut, and lighter marks between them, as read from the job file. They
// become the segments (parts) of the page in the output's unit.
#pragma once

#include <memory>
#include <vector>

#include "platform/win32/types.h"
#include "oztImage/Geometry.h"
#include "oztImage/Units.h"

class Archive;

class CutMarks {
public:
    struct Position {
        // From the page's edge, in the record's unit.
        double position = 0.0;
        // The sheet is cut here; otherwise this is an inner mark.
        bool cut = false;
        // Carried to the segment that this position closes.
        bool second = false;
    };

    // The inner marks of one segment.
    struct Marks {
        // From the segment's start, in the target unit.
        std::vector<float> offsets;
        // 1 when the segment runs along the width, 2 along the height.
        LONG direction = 1;
    };

    struct Segment {
        // In the target unit, rotation 0.
        oztImage::Geometry geometry;
        Marks marks;
        // The second flag of the position that closes the segment; 0 when it
        // ends at the page edge.
        BYTE closing = 0;
    };

    // No positions, along the width, in the unit the options show lengths in
    // (read once, here).
    CutMarks();

    bool IsEmpty() const { return positions_->empty(); }
    // 1 when the positions run along the page width (vertical cuts), 0 along the height.
    BYTE GetOrientation() const { return orientation_; }
    oztImage::Units GetUnits() const { return units_; }
    const std::vector<Position>& GetPositions() const { return *positions_; }

    // The pieces of a page of the given size (in the target unit) between
    // the cut positions, each with the inner marks that fall in it. Positions
    // at or beyond the page edge are ignored.
    std::vector<Segment> GetSegments(oztImage::Units target, float width, float height) const;

    // Replaces orientation, unit and positions.
    friend Archive& operator>>(Archive& archive, CutMarks& marks);

private:
    bool AlongWidth() const { return orientation_ != 0; }

    BYTE orientation_ = 1;
    oztImage::Units units_;
    // Copies of a record share its positions; a read replaces them.
    std::shared_ptr<const std::vector<Position>> positions_;
};

Archive& operator<<(Archive& archive, const CutMarks::Marks& marks);
