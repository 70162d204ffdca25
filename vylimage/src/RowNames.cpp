/*
 * Lays out the row form of the name captions, with each group's caption in a left column and its
 * names flowing in lines to the right. LayoutPass runs at given caption and name scales and checks
 * PassOutcome whenever something overflows. On the final pass it records placed texts and calls
 * Arrange to shift them for alignment. SampleGroups supplies the fixed sample rows.
 */
#include "vylimage/src/RowNames.h"

#include <algorithm>

#include "vylimage/src/NameCaptionLayout.h"
#include "vylimage/src/SampleGroups.h"

namespace vylimage {

RowNames::RowNames() : NameCaptions(true, "RowNames") {}

const NameGroups& RowNames::SampleGroups() const
{
    return SampleRows();
}

bool RowNames::LayoutPass(const PassInput& in, double s1, double s2, bool final)
{
    PassOutcome outcome(final);
    const NameCaptionSettings& settings = in.settings;
    const double W = in.width;
    const double H = in.height;
    // Line height uses the larger ascent and descent of the two fonts at their scales, so a
    // caption and its row's first names share one baseline.
    const double A = std::max(in.captions.ascent * s1, in.names.ascent * s2);
    const double lineH = A + std::max(in.captions.descent * s1, in.names.descent * s2);
    // Every group needs at least one line, so a group count times the line height above H cannot
    // fit; Stop is consulted only when that happens.
    if (static_cast<double>(in.groups.size()) * lineH > H && outcome.Stop())
        return false;
    const double gap = in.Gap(s1, s2);
    const double widestCaption = in.captions.maxWidth * s1;
    // Names start after the widest scaled caption plus the gap, at the same x on every row.
    const double namesX = gap + widestCaption;
    const double area = W - namesX;
    if (area < 0 && outcome.Stop())
        return false;
    // lineSpacing is a percentage of the line height: 50 with a line height of 200 puts 100
    // between rows.
    const double rowGap = settings.lineSpacing * lineH / 100.0;
    // Names of a row always share lines, whatever RunTogether says.
    const Joiners joiners{settings.separator, settings.trimmedSeparator, settings.terminator};
    const auto tooWide = [&](double w) { return w > area; };

    double y = 0, maxLine = 0;
    for (size_t r = 0; r < in.groups.size(); ++r) {
        const NameGroup& group = in.groups[r];
        const std::vector<std::u16string>& names = group.names;
        for (size_t j = 0; j < names.size();) {
            size_t end = names.size();
            bool last = true;
            // First tries every remaining name of the group on one line.
            std::u16string text = LineText(names, j, end, last, joiners);
            double w = in.Width(text, s2);
            if (tooWide(w) && end - j > 1) {
                // When that is too wide and holds more than one name, LineEnd finds the furthest
                // end whose text still fits. last then marks whether that line closes the group.
                end = LineEnd(j, names.size(), [&](size_t e, bool l) {
                    return !tooWide(in.Width(LineText(names, j, e, l, joiners), s2));
                });
                last = end == names.size();
                text = LineText(names, j, end, last, joiners);
                w = in.Width(text, s2);
            }
            // A single name wider than the area.
            if (tooWide(w) && outcome.Stop())
                return false;
            maxLine = std::max(maxLine, w);
            if (final) {
                // The baseline sits at the line's top plus the shared ascent, kept in hundredths.
                const int baseline = ToHundredths(y + A);
                // A group's caption is placed only beside its first line.
                if (j == 0)
                    captionTexts_.push_back(PlacedText{0, baseline, ScaledAdvances(in.captions.advances[r], s1),
                                                       group.caption, r, in.captions.widths[r] * s1});
                std::vector<int> advances = in.Advances(text, s2, w);
                nameTexts_.push_back(
                    PlacedText{ToHundredths(namesX), baseline, std::move(advances), std::move(text), r, w});
            }
            // y grows once per line; the row gap is added once per group after its lines.
            y += lineH;
            if (y > H && outcome.Stop())
                return false;
            j = end;
        }
        // A group without names leaves only this gap.
        y += rowGap;
        if (y > H && outcome.Stop())
            return false;
    }
    // Arrange runs only on the final pass, once the total height and longest line are known.
    if (final)
        Arrange(in, y, maxLine, area, widestCaption);
    return outcome.Fits();
}

void RowNames::Arrange(const PassInput& in, double totalHeight, double longestLine, double area,
                       double widestCaption)
{
    const NameCaptionSettings& settings = in.settings;
    // e moves captions and f moves names; block is the width that names align within.
    double e = 0, f = 0, block = area;
    // With fixed spacing the names block shrinks to its longest line and the free space goes into
    // e and f; area 1000 and longest 600 centred shift both by 200, while spread moves the names
    // only.
    if (settings.fixedSpacing) {
        const double free = area - longestLine;
        switch (settings.horizontalAlignment) {
        case kAlignCentre: e = f = free * 0.5; break;
        case kAlignRight: e = f = free; break;
        case kAlignSpread: f = free; break;
        default: break;
        }
        block = longestLine;
    }
    // Vertical alignment reuses the horizontal codes: right means bottom, centre halves the slack,
    // anything else keeps dy at 0.
    double dy = in.height - totalHeight;
    switch (settings.verticalAlignment) {
    case kAlignCentre: dy *= 0.5; break;
    case kAlignRight: break;
    default: dy = 0; break;
    }
    const int down = ToHundredths(dy);
    // Moves a text by its alignment within a column of the given width
    // starting at start; another alignment code leaves it where it is.
    const auto place = [down](PlacedText& text, LONG alignment, double column, double start) {
        double by = 0;
        switch (alignment) {
        case kAlignLeft: by = start; break;
        // A column of 500, a text of 300 and a start of 100 give a shift of 200.
        case kAlignCentre: by = (column - text.width) * 0.5 + start; break;
        case kAlignRight: by = column - text.width + start; break;
        default: return;
        }
        text.x = AddHundredths(text.x, ToHundredths(by));
        // Texts with an unknown alignment code returned above, so they get no vertical shift
        // either.
        text.y = AddHundredths(text.y, down);
    };
    for (PlacedText& caption : captionTexts_)
        place(caption, settings.captionAlignment, widestCaption, e);
    for (PlacedText& line : nameTexts_)
        place(line, settings.namesAlignment, block, f);
}

} // namespace vylimage
