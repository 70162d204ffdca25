// What the layout passes of the two name-caption variants share: the text
// measured with NamesFont at its design size and scaled to a point size,
// the lines of names with their separators, and where a line of names has
// to end.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vylimage/src/NameCaptions.h"

namespace vylimage {

// What one layout pass works with. The DC holds NamesFont made at its
// design height em, in MM_TEXT, so that a logical unit is a design unit.
class PassInput {
public:
    PassInput(HDC dc, int em, const NameGroups& groups, const NameCaptionSettings& settings,
              const NameCaptions::CaptionMeasure& captions, const NameCaptions::MetricsPerPoint& names, double width,
              double height)
        : groups(groups), settings(settings), captions(captions), names(names), width(width), height(height),
          dc_(dc), em_(em)
    {
    }

    // The width of a text of names at the size, in points.
    double Width(std::u16string_view text, double size) const;
    // The advance of each character in hundredths of a point at the size,
    // and the width of the whole text in points.
    std::vector<int> Advances(std::u16string_view text, double size, double& width) const;
    // The space between groups (column variant) or between the captions and
    // the names (row variant), in points: ItemSpacing percent of the mean
    // average character width of the two fonts.
    double Gap(double captionSize, double namesSize) const
    {
        return (names.averageWidth * namesSize + captions.averageWidth * captionSize) * settings.itemSpacing / 200.0;
    }

    const NameGroups& groups;
    const NameCaptionSettings& settings;
    const NameCaptions::CaptionMeasure& captions;
    const NameCaptions::MetricsPerPoint& names;
    // The frame in points.
    const double width;
    const double height;

private:
    HDC dc_;
    int em_;
};

// How a pass goes on when something does not fit: a trial stops at once, a
// final pass notes it and goes on to record everything.
class PassOutcome {
public:
    explicit PassOutcome(bool final) : final_(final) {}
    // Notes the misfit; true when the pass must stop now.
    bool Stop()
    {
        fits_ = false;
        return !final_;
    }
    bool Fits() const { return fits_; }

private:
    bool final_;
    bool fits_ = true;
};

// The texts that join the names of a line: Separator between two names,
// TrimmedSeparator at the end of a line the group continues on the next,
// Terminator at the end of the group's last line.
struct Joiners {
    std::u16string_view separator;
    std::u16string_view trimmed;
    std::u16string_view terminator;
};

// Names first .. end - 1 joined into a line.
std::u16string LineText(const std::vector<std::u16string>& names, size_t first, size_t end, bool last,
                        const Joiners& joiners);

// Where a line of names that starts at first (of count names) ends: at
// count when the whole rest fits as the group's last line, else after the
// most names that fit as a continued line, and after one name when none
// do. fits(end, last) tells whether the line first .. end - 1 fits; a
// longer line of the same kind is never narrower, so the end is found by
// doubling and halving instead of trying every length.
size_t LineEnd(size_t first, size_t count, const std::function<bool(size_t end, bool last)>& fits);

// Advances per point at a size, in hundredths of a point.
std::vector<int> ScaledAdvances(const std::vector<double>& perPoint, double size);

} // namespace vylimage
