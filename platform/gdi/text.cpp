/*
 * Lays each string out as a TextRun and then either draws it or reads its widths back, so measured
 * extents match what is drawn. Every entry point checks the DC handle and the text arguments
 * before any layout. TextOutW and the two extent wrappers forward to ExtTextOutW and
 * GetTextExtentExPointW. With TA_UPDATECP the DC's current position is both where drawing starts
 * and, after a successful draw, where the run ended.
 */
#include "platform/gdi/text.h"

#include "platform/gdi/text_run.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"
#include "platform/win32/unicode.h"

namespace gdi {
namespace {

// Texts longer than this are refused: far more than a line holds.
constexpr int kMaxTextLength = 1 << 20;

// Fails with ERROR_INVALID_PARAMETER on a negative or over-long count, or on a null text with a
// nonzero count. A null text with count 0 passes, and callers treat it as empty.
bool TextArgs(LPCWSTR text, int count)
{
    if (count < 0 || count > kMaxTextLength || (count > 0 && !text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

} // namespace
} // namespace gdi

using namespace gdi;

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* advances)
{
    auto dc = LookupDC(hdc);
    if (!dc || !TextArgs(text, static_cast<int>(count)))
        return FALSE;
    TextRun run;
    // The null text that TextArgs lets through for count 0 becomes an empty view here.
    if (!LayoutRun(*dc, std::u16string_view(text ? text : u"", count), advances, run))
        return FALSE;
    const UINT align = dc->State().textAlign;
    const bool updateCp = (align & TA_UPDATECP) != 0;
    // With TA_UPDATECP the x and y arguments are ignored and the run starts at the DC's current
    // position.
    const POINT reference = updateCp ? dc->State().position : POINT{x, y};
    RunOptions o;
    o.align = align;
    o.rect = rect;
    o.opaqueRect = (options & ETO_OPAQUE) != 0;
    o.clipToRect = (options & ETO_CLIPPED) != 0;
    POINT end{};
    if (!DrawRun(*dc, run, reference, o, updateCp ? &end : nullptr))
        return FALSE;
    // The position is written only after DrawRun succeeds, so a failed draw leaves it unchanged.
    if (updateCp)
        dc->State().position = end;
    return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count)
{
    // A negative count fails here with ERROR_INVALID_PARAMETER, before it is converted to UINT.
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, INT* fit, INT* extents, SIZE* size)
{
    auto dc = LookupDC(hdc);
    if (!dc || !TextArgs(text, count))
        return FALSE;
    TextRun run;
    if (!LayoutRun(*dc, std::u16string_view(text ? text : u"", static_cast<size_t>(count)), nullptr, run))
        return FALSE;
    int fitting = 0;
    // extents[i] is the run's position after character i (the next unit's origin, or the whole
    // width for the last one), in logical units. fitting grows only while every earlier extent
    // fitted, so it stops at the first one that does not. For example, extents 8, 16 and 24 with
    // maxExtent 20 give fit 2.
    for (int i = 0; i < count; ++i) {
        const double next = static_cast<size_t>(i + 1) < run.positions.size() ? run.positions[static_cast<size_t>(i) + 1]
                                                                              : run.width;
        const int extent = LogicalWidth(run, next);
        if (extents)
            extents[i] = extent;
        if (extent <= maxExtent && fitting == i)
            fitting = i + 1;
    }
    if (fit)
        *fit = fitting;
    if (size)
        *size = SIZE{LogicalWidth(run, run.width), LogicalHeight(run, run.font->metrics.Height())};
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size)
{
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A zero maxExtent with null fit and extents computes only the size.
    return GetTextExtentExPointW(dc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentPointW(HDC dc, LPCWSTR text, int count, SIZE* size)
{
    return GetTextExtentPoint32W(dc, text, count, size);
}
