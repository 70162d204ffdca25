// Measuring the captions, fitting the two font sizes to the frame and the
// helpers of the layout passes.
#include "vylimage/src/NameCaptionLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/gdi/font.h"
#include "platform/gdi/handles.h"
#include "platform/gdi/text.h"
#include "platform/gdi/transform.h"
#include "platform/win32/hresult.h"
#include "vylimage/src/EmSquare.h"
#include "vylimage/src/OztException.h"
#include "vylimage/src/WorldTransformSaver.h"

namespace vylimage {

namespace {

constexpr char kSource[] = "NameCaptionLayout";

// The smallest size fitting goes down to, and how close two sizes must be
// to count as equal.
constexpr double kSmallestSize = 0.1;
constexpr double kSizeStep = 0.1;
// Sizes within this of each other count as equal; it ends the bisection once halving no longer
// moves either size.
constexpr double kSizeTolerance = 0.001;
// Font sizes beyond this many points are taken as this: far larger than any
// print, and a bound on what a damaged record can make the fitting do.
constexpr double kLargestSize = 16384;

bool Near(double a, double b)
{
    return std::fabs(a - b) <= kSizeTolerance;
}

double UsableSize(float points)
{
    return std::min<double>(points, kLargestSize);
}

// A font made at its design height and selected on the DC in MM_TEXT for the
// time of a measurement; the mode and the previous font are given back.
class DesignFont {
public:
    // A negative height asks for that character height, so in MM_TEXT every measurement comes out
    // in design units of the em square.
    DesignFont(HDC dc, const LOGFONTW& logical) : dc_(dc), em_(GetEmSquare(dc, logical))
    {
        LOGFONTW font = logical;
        font.lfHeight = -em_;
        font_.reset(CreateFontIndirectW(&font));
        mode_ = SetMapMode(dc_, MM_TEXT);
        if (font_)
            previous_ = SelectObject(dc_, font_.get());
    }
    ~DesignFont()
    {
        if (previous_)
            SelectObject(dc_, previous_);
        SetMapMode(dc_, mode_);
    }
    DesignFont(const DesignFont&) = delete;
    DesignFont& operator=(const DesignFont&) = delete;

    // em divides every measurement, so it must be positive as well.
    explicit operator bool() const { return previous_ != nullptr && em_ > 0; }
    int Em() const { return em_; }

private:
    HDC dc_;
    int em_;
    gdi::FontHandle font_;
    int mode_ = 0;
    HGDIOBJ previous_ = nullptr;
};

// The cumulative extents of the text's characters in design units.
std::vector<int> Extents(HDC dc, std::u16string_view text)
{
    std::vector<int> extents(text.size());
    if (text.empty())
        return extents;
    SIZE size{};
    // Fills the cumulative extent of each character; a failure raises, which EnsureLayout catches.
    if (!GetTextExtentExPointW(dc, text.data(), static_cast<int>(text.size()), 0, nullptr, extents.data(), &size))
        ThrowOleException(E_FAIL, kSource, __LINE__);
    return extents;
}

// The metrics of the font selected at its design height em, per point.
bool ReadMetricsPerPoint(HDC dc, double em, NameCaptions::MetricsPerPoint& out)
{
    TEXTMETRICW metrics{};
    if (!GetTextMetricsW(dc, &metrics))
        return false;
    // Per point of size: a tmHeight of 2300 at em 2000 is 1.15, so 10-point lines are 11.5 points
    // high.
    out.lineHeight = metrics.tmHeight / em;
    out.ascent = metrics.tmAscent / em;
    out.descent = metrics.tmDescent / em;
    out.averageWidth = metrics.tmAveCharWidth / em;
    return true;
}

} // namespace

double PassInput::Width(std::u16string_view text, double size) const
{
    if (text.empty())
        return 0;
    SIZE extent{};
    if (!GetTextExtentPointW(dc_, text.data(), static_cast<int>(text.size()), &extent))
        ThrowOleException(E_FAIL, kSource, __LINE__);
    return static_cast<double>(extent.cx) / em_ * size;
}

std::vector<int> PassInput::Advances(std::u16string_view text, double size, double& width) const
{
    const std::vector<int> extents = Extents(dc_, text);
    std::vector<int> advances(extents.size());
    int previous = 0;
    for (size_t i = 0; i < extents.size(); ++i) {
        // Differences of cumulative extents: extents 1000 and 2100 at em 2000 and 10 points give
        // 500 and 550 hundredths.
        advances[i] = ToHundredths(static_cast<double>(extents[i] - previous) / em_ * size);
        previous = extents[i];
    }
    // Taken from the last extent, not from the rounded advances, so rounding does not add up along
    // the text.
    width = static_cast<double>(previous) / em_ * size;
    return advances;
}

std::u16string LineText(const std::vector<std::u16string>& names, size_t first, size_t end, bool last,
                        const Joiners& joiners)
{
    // Requires first < end <= names.size(); names[first] is read unchecked.
    std::u16string text = names[first];
    for (size_t k = first + 1; k < end; ++k) {
        text += joiners.separator;
        text += names[k];
    }
    // A continued line ends in the trimmed separator, so no trailing white space is measured.
    text += last ? joiners.terminator : joiners.trimmed;
    return text;
}

size_t LineEnd(size_t first, size_t count, const std::function<bool(size_t end, bool last)>& fits)
{
    // good: the longest continued line known to fit (one name always
    // stays); bad: the shortest known not to, count when none is known.
    size_t good = first + 1;
    size_t bad = count;
    // Doubling tests the ends first + 2, + 4, + 8 and so on below count, until the first misfit.
    for (size_t step = 1; good + step < count; step *= 2) {
        if (!fits(good + step, false)) {
            bad = good + step;
            break;
        }
        good += step;
    }
    // Without a misfit, the longest continued line is tested directly.
    if (bad == count && good + 1 < count) {
        if (fits(count - 1, false))
            good = count - 1;
        else
            bad = count - 1;
    }
    // No continued line is known to misfit: the whole rest is tried as the last line, else the
    // line ends at good; a single remaining name returns count either way.
    if (bad == count)
        return fits(count, true) ? count : good;
    // Halving keeps good fitting and bad not: with count 20 and lines fitting up to end 6, ends 2,
    // 4, 8, 6 and 7 are tested and 6 is returned.
    while (bad - good > 1) {
        const size_t middle = good + (bad - good) / 2;
        if (fits(middle, false))
            good = middle;
        else
            bad = middle;
    }
    return good;
}

// The captions were measured per point once; this scales them to a size instead of measuring
// again.
std::vector<int> ScaledAdvances(const std::vector<double>& perPoint, double size)
{
    std::vector<int> advances(perPoint.size());
    for (size_t i = 0; i < perPoint.size(); ++i)
        advances[i] = ToHundredths(perPoint[i] * size);
    return advances;
}

bool NameCaptions::EnsureLayout(bool sample, HDC dc, double width, double height)
{
    // The revision makes any change of the groups miss the key; width and height must match
    // exactly.
    const LayoutKey key{width, height, sample, revision_};
    if (layoutFor_ && *layoutFor_ == key)
        return true;
    DiscardLayout();
    // A failure's DiscardFully resets this key, so the next call tries again.
    layoutFor_ = key;
    // Every exception is swallowed: the caller sees only false.
    try {
        if (MakeLayout(sample, dc, width, height))
            return true;
    } catch (...) {
    }
    DiscardFully();
    return false;
}

bool NameCaptions::MakeLayout(bool sample, HDC dc, double width, double height)
{
    const WorldTransformSaver saver(dc);
    LOGFONTW captionFont{};
    LOGFONTW namesFont{};
    FontDescToLogFont(settings_.captionFont, captionFont);
    FontDescToLogFont(settings_.namesFont, namesFont);
    // The measure key carries the sample flag, so switching to the sample groups measures again.
    const NameGroups& groups = sample ? SampleGroups() : groups_;
    const MeasureKey measureKey{sample, revision_};
    // A new frame size alone only fits again; DiscardFully clears measuredFor_ when the caption
    // font or the groups change.
    if (!measuredFor_ || !(*measuredFor_ == measureKey)) {
        if (!MeasureCaptions(dc, captionFont, groups))
            return false;
        measuredFor_ = measureKey;
    }
    return Fit(dc, namesFont, groups, UsableSize(FontSizeToPoints(settings_.captionFont.size)),
               UsableSize(FontSizeToPoints(settings_.namesFont.size)), width, height);
}

bool NameCaptions::MeasureCaptions(HDC dc, const LOGFONTW& font, const NameGroups& groups)
{
    const DesignFont design(dc, font);
    if (!design)
        return false;
    const double em = design.Em();
    CaptionMeasure measure;
    if (!ReadMetricsPerPoint(dc, em, measure))
        return false;
    for (const NameGroup& group : groups) {
        const std::vector<int> extents = Extents(dc, group.caption);
        std::vector<double> advances(extents.size());
        int previous = 0;
        for (size_t k = 0; k < extents.size(); ++k) {
            advances[k] = (extents[k] - previous) / em;
            previous = extents[k];
        }
        const double width = previous / em;
        measure.widths.push_back(width);
        measure.advances.push_back(std::move(advances));
        measure.sumWidth += width;
        measure.maxWidth = std::max(measure.maxWidth, width);
    }
    captions_ = std::move(measure);
    return true;
}

bool NameCaptions::Fit(HDC dc, const LOGFONTW& namesFont, const NameGroups& groups, double s1, double s2,
                       double width, double height)
{
    const DesignFont design(dc, namesFont);
    if (!design)
        return false;
    if (!ReadMetricsPerPoint(dc, design.Em(), names_))
        return false;
    const PassInput input(dc, design.Em(), groups, settings_, captions_, names_, width, height);
    // Unscaled captions stay at s1 through both searches; only the names size moves.
    const bool scaleCaptions = settings_.scaleCaptions != 0;
    const auto trial = [&](double t1, double t2) { return LayoutPass(input, t1, t2, false); };

    // Bisection over one scale of both sizes.
    double lo = 0, hi = 1, scale = 1;
    int direction = 0;
    double t1 = s1, t2 = s2;
    // From scale 1 the interval lo .. hi is halved: scaled sizes 20 and 12 failing, 10 and 6 are
    // tried, then 15 and 9 if those fit.
    for (;;) {
        if (trial(t1, t2)) {
            // Only the first trial has scale equal to hi, so requested sizes that fit are kept
            // with direction 0.
            if (scale >= hi)
                break;
            direction = 1;
            lo = scale;
        } else {
            hi = scale;
            direction = -1;
        }
        scale = lo + (hi - lo) * 0.5;
        const double u1 = std::max(kSmallestSize, scaleCaptions ? s1 * scale : s1);
        const double u2 = std::max(kSmallestSize, s2 * scale);
        if (Near(u1, kSmallestSize) && Near(u2, kSmallestSize))
            break;
        // On either break, t1 and t2 are the last sizes tried and direction tells whether they
        // fit.
        if (Near(u1, t1) && Near(u2, t2))
            break;
        t1 = u1;
        t2 = u2;
    }

    // Then in steps of a tenth of a point.
    if (direction < 0) {
        // Stops at a fit, or when either size reaches the floor, which is then kept untried.
        do {
            if (scaleCaptions) {
                // Lowers the smaller size by a tenth and the other in proportion: 10 and 5 become
                // 9.8 and 4.9.
                const double f = std::min((t1 - kSizeStep) / t1, (t2 - kSizeStep) / t2);
                t1 = std::max(kSmallestSize, t1 * f);
                t2 = std::max(kSmallestSize, t2 * f);
            } else {
                t2 = std::max(kSmallestSize, t2 - kSizeStep);
            }
        } while (!Near(t1, kSmallestSize) && !Near(t2, kSmallestSize) && !trial(t1, t2));
    } else if (direction > 0) {
        // Growing never passes the sizes asked for: those did not fit.
        for (;;) {
            const double kept1 = t1, kept2 = t2;
            if (scaleCaptions) {
                // The same upwards: 10 and 5 become 10.2 and 5.1.
                const double g = std::min((t1 + kSizeStep) / t1, (t2 + kSizeStep) / t2);
                t1 = std::max(kSmallestSize, t1 * g);
                t2 = std::max(kSmallestSize, t2 * g);
            } else {
                t2 += kSizeStep;
            }
            // Beyond the request or at a misfit, the last fitting sizes are restored.
            if (t1 > s1 || t2 > s2 || !trial(t1, t2)) {
                t1 = kept1;
                t2 = kept2;
                break;
            }
        }
    }

    captionTexts_.clear();
    nameTexts_.clear();
    // Its result is ignored: sizes at the floor may not fit, yet their texts are recorded.
    LayoutPass(input, t1, t2, true);
    fittedCaption_ = t1;
    fittedNames_ = t2;
    return true;
}

} // namespace vylimage
