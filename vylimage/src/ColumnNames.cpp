/*
 * Lays out grouped names as side-by-side columns, each headed by its caption. LayoutPass walks the
 * groups left to right at trial caption and name scales, and gives up at the first exceeded limit
 * that outcome.Stop() agrees to stop on. On the final pass it records every caption and name line
 * as a PlacedText whose x is the running sum of column widths. Arrange then shifts all of them for
 * the horizontal, vertical and caption alignments. captionTexts_ and nameTexts_ are filled only on
 * the final pass.
 */
#include "vylimage/src/ColumnNames.h"

#include <algorithm>

#include "vylimage/src/NameCaptionLayout.h"
#include "vylimage/src/SampleGroups.h"

namespace vylimage {

ColumnNames::ColumnNames() : NameCaptions(false, "ColumnNames") {}

const NameGroups& ColumnNames::SampleGroups() const
{
    return SampleColumns();
}

bool ColumnNames::LayoutPass(const PassInput& in, double s1, double s2, bool final)
{
    PassOutcome outcome(final);
    const NameCaptionSettings& settings = in.settings;
    const double W = in.width;
    const double H = in.height;
    const double capH = in.captions.lineHeight * s1;
    const double nameH = in.names.lineHeight * s2;
    // Stop() is asked only when a limit is exceeded, and the pass fails only if it answers true.
    // Here the captions laid side by side at scale s1 must fit the width.
    if (W < in.captions.sumWidth * s1 && outcome.Stop())
        return false;
    if (capH > H && outcome.Stop())
        return false;
    const size_t n = in.groups.size();
    if (n == 0)
        return outcome.Fits();
    // share is each column's even part of the width; a line of several names that needs more than
    // this is broken.
    const double share = W / static_cast<double>(n);
    const double gap = in.Gap(s1, s2);
    // The gap below the caption is lineSpacing percent of half the two line heights. For example,
    // nameH 10, capH 14 and lineSpacing 100 give 24 x 100 / 200 = 12.
    const double vgap = (nameH + capH) * settings.lineSpacing / 200.0;
    const bool together = settings.runTogether != 0;
    const Joiners joiners = together ? Joiners{settings.separator, settings.trimmedSeparator, settings.terminator}
                                     : Joiners{};

    double x = 0, sumW = 0, maxY = 0;
    std::vector<double> columnWidths;
    for (size_t i = 0; i < n; ++i) {
        const NameGroup& group = in.groups[i];
        const std::vector<std::u16string>& names = group.names;
        const double capW = in.captions.widths[i] * s1;
        double colW = capW;
        // lead is the gap in front of every column except the first.
        const double lead = i > 0 ? gap : 0;
        if (lead + capW + x > W && outcome.Stop())
            return false;
        if (final)
            captionTexts_.push_back(
                PlacedText{ToHundredths(sumW), 0, ScaledAdvances(in.captions.advances[i], s1), group.caption, i, capW});
        // Names start below the caption plus vgap; a group without names takes only the caption
        // height.
        double y = capH + (names.empty() ? 0 : vgap);
        if (y > maxY) {
            maxY = y;
            if (y > H && outcome.Stop())
                return false;
        }
        const auto tooWide = [&](double w) { return lead + w > share; };
        for (size_t j = 0; j < names.size();) {
            size_t end = names.size();
            bool last = true;
            // Without runTogether each name is a line of its own; with it, all remaining names are
            // first tried on one joined line.
            if (!together && end - j > 1) {
                end = j + 1;
                last = false;
            }
            std::u16string text = LineText(names, j, end, last, joiners);
            double w = in.Width(text, s2);
            // Only lines of two or more names are broken. A single name wider than the share stays
            // whole and is checked only against W below.
            if (end - j >= 2 && tooWide(w)) {
                // Names that fit only on several lines: a trial at these
                // sizes fails; the final pass breaks the line.
                if (!final)
                    return false;
                // LineEnd finds how far from j the names still fit the share. last is recomputed
                // because the broken line may stop before the group's final name.
                end = LineEnd(j, names.size(), [&](size_t e, bool l) {
                    return !tooWide(in.Width(LineText(names, j, e, l, joiners), s2));
                });
                last = end == names.size();
                text = LineText(names, j, end, last, joiners);
            }
            std::vector<int> advances;
            if (final)
                advances = in.Advances(text, s2, w);
            // x still holds only the earlier columns, so this checks the line against the frame
            // width at this column's place.
            if (lead + w + x > W && outcome.Stop())
                return false;
            colW = std::max(colW, w);
            if (final)
                nameTexts_.push_back(PlacedText{ToHundredths(sumW), ToHundredths(y), std::move(advances),
                                                std::move(text), i, w});
            y += nameH;
            if (y > maxY) {
                maxY = y;
                if (y > H && outcome.Stop())
                    return false;
            }
            j = end;
        }
        // sumW adds column widths without gaps, which is why the texts store sumW; Arrange adds
        // the gaps and offset later.
        sumW += colW;
        x += lead + colW;
        if (x > W && outcome.Stop())
            return false;
        columnWidths.push_back(colW);
    }
    if (final)
        Arrange(in, columnWidths, sumW, maxY, gap);
    return outcome.Fits();
}

void ColumnNames::Arrange(const PassInput& in, const std::vector<double>& columnWidths, double sumWidth, double maxY,
                          double gap)
{
    const NameCaptionSettings& settings = in.settings;
    const double n = static_cast<double>(columnWidths.size());
    const double free = in.width - sumWidth;
    double offset = 0;
    if (settings.fixedSpacing) {
        // With fixed spacing the columns keep the gap between them, and the rest of the width
        // becomes the offset. For example, width 100, columns 20 and 30 and gap 5 give free 50 and
        // offset 45, halved to 22.5 when centred.
        offset = free - (n - 1) * gap;
        switch (settings.horizontalAlignment) {
        case kAlignLeft: offset = 0; break;
        case kAlignCentre: offset *= 0.5; break;
        case kAlignRight: break;
        case kAlignSpread:
            // A single column has no gap to spread the free width into: it
            // stays at the left.
            gap = columnWidths.size() > 1 ? free / (n - 1) : 0;
            offset = 0;
            break;
        // An unknown alignment packs the columns at the left with no gap.
        default:
            gap = 0;
            offset = 0;
            break;
        }
    } else {
        // Without fixed spacing the free width is split into n + 1 equal gaps, one at each edge
        // and one between each pair of columns. For example, free 50 over two columns gives gap
        // and offset 50 / 3.
        gap = free / (n + 1);
        offset = gap;
    }
    // Vertical alignment reuses the horizontal constants: kAlignRight moves the block to the
    // bottom, kAlignCentre to the middle, and anything else leaves it at the top.
    double dy = in.height - maxY;
    switch (settings.verticalAlignment) {
    case kAlignCentre: dy *= 0.5; break;
    case kAlignRight: break;
    default: dy = 0; break;
    }
    const int down = ToHundredths(dy);
    // Each text of column c moves by the column's place, and within the
    // column by the caption alignment.
    const auto place = [&](PlacedText& text) {
        const double room = columnWidths[text.group] - text.width;
        double within = 0;
        switch (settings.captionAlignment) {
        case kAlignLeft: within = 0; break;
        case kAlignCentre: within = room * 0.5; break;
        case kAlignRight: within = room; break;
        // An unknown caption alignment leaves x unmoved and shifts only y.
        default: text.y = AddHundredths(text.y, down); return;
        }
        // The column's left edge is its index times gap plus offset, added to the sumW already
        // stored in x.
        text.x = AddHundredths(text.x, ToHundredths(static_cast<double>(text.group) * gap + offset + within));
        text.y = AddHundredths(text.y, down);
    };
    std::for_each(captionTexts_.begin(), captionTexts_.end(), place);
    std::for_each(nameTexts_.begin(), nameTexts_.end(), place);
}

} // namespace vylimage
