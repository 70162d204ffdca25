/*
 * Lays out and draws text for the DrawText calls, the tabbed-text calls and GrayStringW. Draw gets
 * the caller's text through TextOf and splits it into paragraphs at line breaks. It then strips
 * '&' prefixes, expands tabs and wraps or shortens each line against the box width. Finally it
 * either reports the needed rectangle or lays out and draws each line with DrawRun. Tabbed cuts
 * its text at tab characters and places each piece at the next stop given by NextTab. Every width
 * is measured by laying out a run on the DC, so the DC's selected font must already be the one to
 * draw with.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/text.h"
#include "platform/gdi/text_run.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"
#include "platform/win32/unicode.h"

namespace gdi {
namespace {

// Longest text, in UTF-16 units, that TextOf accepts; longer input fails with
// ERROR_INVALID_PARAMETER.
constexpr int kMaxTextLength = 1 << 20;

// One line as drawn; underline indexes text after prefixes are stripped, and -1 means none.
struct Line {
    std::u16string text;
    int underline = -1; // unit under a prefix '&'
};

// Removes prefix marks: "&x" underlines x, "&&" is one '&'.
std::u16string StripPrefixes(std::u16string_view text, int& underline, bool keepUnderline)
{
    // The underline index counts units in the output, not the input: "a&bc" gives "abc" with
    // underline 1, and "&&" gives a single '&' with no underline.
    std::u16string out;
    underline = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != u'&' && keepUnderline)
                underline = static_cast<int>(out.size());
        } else if (text[i] == u'&') {
            // A '&' that is the last unit has nothing to mark and is dropped.
            continue;
        }
        out += text[i];
    }
    return out;
}

struct Measurer {
    DeviceContext& dc;
    int Width(std::u16string_view text) const
    {
        TextRun run;
        // Returns 0 when layout fails, so an unmeasurable line counts as empty for tabs, wrapping
        // and alignment.
        if (!LayoutRun(dc, text, nullptr, run))
            return 0;
        return LogicalWidth(run, run.width);
    }
};

std::u16string ExpandTabs(std::u16string_view text, const Measurer& m, int tabWidth)
{
    // With no tab width (DT_EXPANDTABS unset), tabs stay in the text unchanged.
    if (tabWidth <= 0)
        return std::u16string(text);
    std::u16string out;
    for (char16_t c : text) {
        if (c != u'\t') {
            out += c;
            continue;
        }
        // Pads with spaces to the next multiple of tabWidth past the measured width: at 70 with
        // tabWidth 32 the target is 96. At least one space is always added, so text already at 64
        // goes on to 96.
        const int at = m.Width(out);
        const int target = (at / tabWidth + 1) * tabWidth;
        do
            out += u' ';
        while (m.Width(out) < target);
    }
    return out;
}

// Breaks a paragraph at spaces so that each line fits width; a word wider
// than the width stays whole on a line of its own.
void WrapParagraph(const std::u16string& text, int width, const Measurer& m, std::vector<std::u16string>& out)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        // End index of the longest run of words known to fit; npos until the first word of the
        // line has been taken.
        size_t lastFit = std::u16string::npos;
        while (end <= text.size()) {
            const size_t next = text.find(u' ', end);
            const size_t wordEnd = next == std::u16string::npos ? text.size() : next;
            // The first word of a line is taken even when it alone is wider than width, so a long
            // word still gets a line of its own.
            if (m.Width(std::u16string_view(text).substr(start, wordEnd - start)) > width && lastFit != std::u16string::npos)
                break;
            lastFit = wordEnd;
            if (next == std::u16string::npos)
                break;
            end = next + 1;
        }
        out.push_back(text.substr(start, lastFit - start));
        start = lastFit;
        // Spaces at a break are dropped rather than starting the next line.
        while (start < text.size() && text[start] == u' ')
            ++start;
    }
    // An empty paragraph still yields one empty line, so blank lines keep their height.
    if (text.empty())
        out.push_back(std::u16string());
}

// The line cut so that it and "..." fit width.
std::u16string WithEllipsis(const std::u16string& text, int width, const Measurer& m)
{
    if (m.Width(text) <= width)
        return text;
    std::u16string cut = text;
    // Drops one unit at a time from the end; if even "..." is wider than width, the result is
    // "..." alone.
    while (!cut.empty() && m.Width(cut + u"...") > width)
        cut.pop_back();
    return cut + u"...";
}

int Draw(HDC hdc, std::u16string_view input, RECT* rect, UINT format, DRAWTEXTPARAMS* params)
{
    auto dc = LookupDC(hdc);
    if (!dc || !rect)
        return 0;
    Measurer m{*dc};
    TEXTMETRICW tm{};
    if (!GetTextMetricsW(hdc, &tm))
        return 0;
    // Each line advances by tmHeight, plus tmExternalLeading only under DT_EXTERNALLEADING.
    const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    RECT box = *rect;
    // Margins shrink the box used for wrapping, alignment and clipping; DT_CALCRECT adds them back
    // to the reported width.
    if (params) {
        box.left += params->iLeftMargin;
        box.right -= params->iRightMargin;
    }
    const int boxWidth = box.right - box.left;

    int tabWidth = 0;
    if (format & DT_EXPANDTABS) {
        // With DT_TABSTOP the tab length in characters sits in bits 8–15 of format, e.g. 0x0400
        // gives 4; tabWidth is that count times tmAveCharWidth, so 4 at an average width of 7
        // gives 28.
        const int chars = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF)
                                                : (params && params->iTabLength > 0 ? params->iTabLength : 8);
        tabWidth = std::max(1, chars) * std::max<LONG>(1, tm.tmAveCharWidth);
        // Those bits are cleared so they are not read as DT_ flags further down.
        format &= (format & DT_TABSTOP) ? ~0xFF00u : ~0u;
    }

    // Paragraphs, then lines.
    std::vector<std::u16string> paragraphs;
    if (format & DT_SINGLELINE) {
        std::u16string one;
        // DT_SINGLELINE drops CR and LF instead of breaking, so the text before and after them
        // joins into one line.
        for (char16_t c : input)
            if (c != u'\r' && c != u'\n')
                one += c;
        paragraphs.push_back(one);
    } else {
        std::u16string current;
        for (size_t i = 0; i < input.size(); ++i) {
            if (input[i] == u'\r' || input[i] == u'\n') {
                paragraphs.push_back(current);
                current.clear();
                // CR LF counts as one break, a lone CR or LF each end a paragraph, and a trailing
                // break leaves a final empty paragraph.
                if (input[i] == u'\r' && i + 1 < input.size() && input[i + 1] == u'\n')
                    ++i;
            } else {
                current += input[i];
            }
        }
        paragraphs.push_back(current);
    }
    std::vector<Line> lines;
    for (const std::u16string& paragraph : paragraphs) {
        int underline = -1;
        // DT_NOPREFIX keeps '&' as text; DT_HIDEPREFIX still strips the marks but records no
        // underline.
        std::u16string text = (format & DT_NOPREFIX) ? paragraph
                                                     : StripPrefixes(paragraph, underline, !(format & DT_HIDEPREFIX));
        text = ExpandTabs(text, m, tabWidth);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            std::vector<std::u16string> wrapped;
            WrapParagraph(text, boxWidth, m, wrapped);
            for (auto& w : wrapped)
                lines.push_back(Line{w, -1});
            // After wrapping, only the first wrapped line can carry the underline, and only when
            // the index falls inside it; otherwise it is lost.
            if (!wrapped.empty() && underline >= 0 && underline < static_cast<int>(wrapped.front().size()))
                lines[lines.size() - wrapped.size()].underline = underline;
        } else {
            lines.push_back(Line{text, underline});
        }
    }
    if (format & DT_END_ELLIPSIS)
        for (Line& line : lines)
            if (m.Width(line.text) > boxWidth) {
                line.text = WithEllipsis(line.text, boxWidth, m);
                // An underline on a unit that was cut away or replaced by the "..." is dropped.
                if (line.underline >= static_cast<int>(line.text.size()) - 3)
                    line.underline = -1;
            }

    int widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, m.Width(line.text));
    const int height = lineHeight * static_cast<int>(lines.size());
    // DT_CALCRECT only measures: it sets right and bottom from the widest line and the total
    // height, keeps left and top, and draws nothing.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest + (params ? params->iLeftMargin + params->iRightMargin : 0);
        rect->bottom = rect->top + height;
        if (params)
            params->uiLengthDrawn = static_cast<UINT>(input.size());
        return height;
    }

    int y = box.top;
    int result = height;
    // Vertical placement applies only to single-line text; multi-line text always starts at
    // box.top. With a box 100 high and lineHeight 20, DT_VCENTER puts y at top + 40 and returns
    // 60.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) {
            y = box.top + (box.bottom - box.top - lineHeight) / 2;
            result = y - box.top + lineHeight;
        } else if (format & DT_BOTTOM) {
            y = box.bottom - lineHeight;
            result = y - box.top + lineHeight;
        }
    }
    RunOptions options;
    options.align = TA_LEFT | TA_TOP;
    options.rect = &box;
    options.clipToRect = !(format & DT_NOCLIP);
    for (const Line& line : lines) {
        const int w = m.Width(line.text);
        int x = box.left;
        // Each line is aligned on its own; DT_CENTER wins when DT_RIGHT is also set.
        if (format & DT_CENTER)
            x = box.left + (boxWidth - w) / 2;
        else if (format & DT_RIGHT)
            x = box.right - w;
        TextRun run;
        // A failed layout returns 0 at once, after any earlier lines have already been drawn.
        if (!LayoutRun(*dc, line.text, nullptr, run))
            return 0;
        options.underlineUnit = line.underline;
        // DT_PREFIXONLY draws only the lines that carry an underline.
        if (!(format & DT_PREFIXONLY) || line.underline >= 0)
            if (!DrawRun(*dc, run, POINT{x, y}, options, nullptr))
                return 0;
        y += lineHeight;
    }
    // uiLengthDrawn always reports the whole input, whether or not lines were cut or clipped.
    if (params)
        params->uiLengthDrawn = static_cast<UINT>(input.size());
    return result;
}

bool TextOf(LPCWSTR text, int count, std::u16string_view& out)
{
    // A null pointer is accepted only with count 0, and then gives empty text.
    if (!text && count != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // A negative count means the text ends at its first null unit.
    size_t n = count < 0 ? (text ? WideLength(text) : 0) : static_cast<size_t>(count);
    if (n > static_cast<size_t>(kMaxTextLength)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    out = std::u16string_view(text ? text : u"", n);
    return true;
}

// Next tab stop after x (relative to the origin).
int NextTab(int x, int tabCount, const INT* tabStops, int defaultWidth)
{
    // Without stops, tabs fall on multiples of defaultWidth: x 30 with 64 gives 64, and x 64 gives
    // 128, since the stop must lie past x.
    if (tabCount <= 0 || !tabStops)
        return (x / defaultWidth + 1) * defaultWidth;
    // A single stop is a repeating interval of at least 1.
    if (tabCount == 1) {
        const int w = std::max(1, tabStops[0]);
        return (x / w + 1) * w;
    }
    // Several stops are absolute positions; past the last one, x comes back unchanged and the tab
    // adds no space.
    for (int i = 0; i < tabCount; ++i)
        if (tabStops[i] > x)
            return tabStops[i];
    return x;
}

LONG Tabbed(HDC hdc, int x, int y, LPCWSTR text, int count, int tabCount, const INT* tabStops, int origin, bool draw)
{
    auto dc = LookupDC(hdc);
    std::u16string_view all;
    // Unlike DrawTextW, a negative count is refused here, so the length must be given.
    if (!dc || count < 0 || !TextOf(text, count, all))
        return 0;
    TEXTMETRICW tm{};
    if (!GetTextMetricsW(hdc, &tm))
        return 0;
    // Default stops are eight average character widths apart.
    const int defaultWidth = 8 * std::max<LONG>(1, tm.tmAveCharWidth);
    int at = x;
    size_t start = 0;
    RunOptions options;
    options.align = TA_LEFT | TA_TOP;
    // The <= lets text that ends in a tab still make one last, empty piece after its stop.
    while (start <= all.size()) {
        const size_t tab = all.find(u'\t', start);
        const std::u16string_view piece = all.substr(start, (tab == std::u16string_view::npos ? all.size() : tab) - start);
        TextRun run;
        if (!LayoutRun(*dc, piece, nullptr, run))
            return 0;
        // Empty pieces are laid out and measured but not drawn.
        if (draw && !piece.empty() && !DrawRun(*dc, run, POINT{at, y}, options, nullptr))
            return 0;
        at += LogicalWidth(run, run.width);
        if (tab == std::u16string_view::npos)
            break;
        // Stops are counted from origin, not from x.
        at = origin + NextTab(at - origin, tabCount, tabStops, defaultWidth);
        start = tab + 1;
    }
    const int width = at - x;
    // Packs the line height into the high word and the width into the low word, each cut to 16
    // bits: height 16 and width 300 give 0x0010012C.
    return static_cast<LONG>((static_cast<DWORD>(tm.tmHeight & 0xFFFF) << 16) | static_cast<DWORD>(width & 0xFFFF));
}

} // namespace
} // namespace gdi

using namespace gdi;

int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format)
{
    std::u16string_view view;
    if (!TextOf(text, count, view))
        return 0;
    return Draw(dc, view, rect, format, nullptr);
}

int DrawTextExW(HDC dc, LPWSTR text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params)
{
    std::u16string_view view;
    if (!TextOf(text, count, view))
        return 0;
    // DRAWTEXTPARAMS must carry its own size in cbSize.
    if (params && params->cbSize != sizeof(DRAWTEXTPARAMS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Draw(dc, view, rect, format, params);
}

LONG TabbedTextOutW(HDC dc, int x, int y, LPCWSTR text, int count, int tabCount, const INT* tabStops, int tabOrigin)
{
    return Tabbed(dc, x, y, text, count, tabCount, tabStops, tabOrigin, true);
}

DWORD GetTabbedTextExtentW(HDC dc, LPCWSTR text, int count, int tabCount, const INT* tabStops)
{
    // Measures only, starting at x 0 with the tab origin at 0.
    return static_cast<DWORD>(Tabbed(dc, 0, 0, text, count, tabCount, tabStops, 0, false));
}

BOOL GrayStringW(HDC dc, HBRUSH, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int, int)
{
    // With a callback, only dc, data and count are passed on and its result returned; no graying
    // is done here.
    if (output)
        return output(dc, data, count);
    // Without a callback, data is the text pointer, and count 0 means the text is null-terminated.
    const auto* text = reinterpret_cast<LPCWSTR>(data);
    std::u16string_view view;
    if (!TextOf(text, count == 0 ? -1 : count, view))
        return FALSE;
    // Draws in mid gray and restores the previous color whether or not TextOutW succeeds; the
    // brush and the width and height arguments are not used.
    const COLORREF previous = SetTextColor(dc, RGB(128, 128, 128));
    if (previous == CLR_INVALID)
        return FALSE;
    const BOOL ok = TextOutW(dc, x, y, view.data(), static_cast<int>(view.size()));
    SetTextColor(dc, previous);
    return ok;
}
