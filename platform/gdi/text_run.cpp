/*
 * Lays out a UTF-16 string in the DC's text space and draws it onto the DC's raster. LayoutRun
 * must fill a TextRun first; DrawRun then uses that run's font, positions and width. Positions are
 * in text space and reach the device through run.space.toDevice, translated to the device-mapped
 * reference point. LogicalWidth and LogicalHeight turn text-space lengths back into logical units.
 * Drawing goes in layers: the opaque rectangle, the background cell, the glyphs, then underline,
 * strike-out and prefix underline, all limited to the DC's drawable region.
 */
#include "platform/gdi/text_run.h"

#include <cmath>

#include <QGlyphRun>

#include "platform/gdi/device_painter.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/polygon_clip.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

namespace gdi {
namespace {

// A text-space rectangle on the device, cut near `device` when turned.
QRegion TextRect(const QTransform& toDevice, QPoint origin, const QRect& device, double left, double top, double right,
                 double bottom)
{
    // The combined transform maps text space to device pixels, with the run's device origin added.
    const QTransform t = toDevice * QTransform::fromTranslate(origin.x(), origin.y());
    // When the axes stay aligned, the rectangle is mapped and its edges are rounded to whole
    // pixels; an empty result gives an empty region.
    if (IsAxisAligned(t)) {
        const QRectF r = t.mapRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
        const QRect pixels = NormalRect(static_cast<int>(std::lround(r.left())), static_cast<int>(std::lround(r.top())),
                                        static_cast<int>(std::lround(r.right())),
                                        static_cast<int>(std::lround(r.bottom())));
        return pixels.isEmpty() ? QRegion() : QRegion(pixels);
    }
    // A turned rectangle becomes a quadrilateral, which is clipped to the device bounds before it
    // is made into a region, so very large coordinates stay near the raster.
    QPolygonF corners;
    corners << QPointF(left, top) << QPointF(right, top) << QPointF(right, bottom) << QPointF(left, bottom);
    return QRegion(ClipPolygon(t.map(corners), PolygonBounds(device)), Qt::WindingFill);
}

} // namespace

int LogicalWidth(const TextRun& run, double width)
{
    // baselineScale is the text-space length of one logical unit along the baseline. For example,
    // a width of 30 with a scale of 1.5 gives 20.
    return static_cast<int>(std::lround(width / run.space.baselineScale));
}

int LogicalHeight(const TextRun& run, double height)
{
    // Heights are divided by the scale across the baseline instead.
    return static_cast<int>(std::lround(height / run.space.scale));
}

bool LayoutRun(DeviceContext& dc, std::u16string_view text, const INT* advances, TextRun& run)
{
    run.font = RealiseFont(dc);
    if (!run.font)
        return false;
    run.space = TextSpaceOf(dc, run.font->font->font);
    std::vector<int> own;
    // own is read once per UTF-16 unit below, so the shaping is relied on to give one advance for
    // each unit.
    run.font->Shape(text, run.glyphs, own);
    run.positions.resize(text.size());
    double x = 0;
    // Each position is the sum of the advances before it. For example, advances 7 and 8 give
    // positions 0 and 7 and a width of 15.
    for (size_t i = 0; i < text.size(); ++i) {
        run.positions[i] = x;
        if (advances) {
            // Logical advances, placed where the device puts them.
            x += advances[i] * run.space.baselineScale;
        } else {
            x += own[i];
        }
    }
    // Advances given by the caller are rounded to whole text-space units in GM_COMPATIBLE and keep
    // their fractions in GM_ADVANCED. The font's own advances are never rounded.
    if (advances && dc.State().graphicsMode != GM_ADVANCED) {
        for (double& p : run.positions)
            p = std::round(p);
        x = std::round(x);
    }
    run.width = x;
    return true;
}

bool DrawRun(DeviceContext& dc, const TextRun& run, POINT reference, const RunOptions& options, POINT* end)
{
    Raster* raster = dc.Surface();
    // A DC without a raster has nothing to draw into.
    if (!raster) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    const DeviceFontMetrics& m = run.font->metrics;
    // Only the reference point is mapped to the device here; everything else is placed relative to
    // it in text space.
    const QPoint origin = MapPoint(dc.LogicalToDevice(), reference.x, reference.y);
    // Alignment moves the run along and across its baseline.
    double x0 = 0;
    // x0 shifts the run so that the reference point lies at its start, end or middle. For example,
    // a centred run of width 41 gets x0 = -20.
    switch (options.align & (TA_LEFT | TA_RIGHT | TA_CENTER)) {
    case TA_RIGHT: x0 = -run.width; break;
    case TA_CENTER: x0 = -std::floor(run.width / 2); break;
    default: break;
    }
    double baseline = 0;
    // baseline is the baseline's y relative to the reference point. TA_TOP puts it one ascent
    // below the reference, because text-space y grows downward here. TA_BOTTOM puts it one descent
    // above.
    switch (options.align & (TA_TOP | TA_BOTTOM | TA_BASELINE)) {
    case TA_BOTTOM: baseline = -m.descent; break;
    case TA_BASELINE: baseline = 0; break;
    default: baseline = m.ascent; break; // TA_TOP
    }

    const QRect device(0, 0, raster->Width(), raster->Height());
    // clip starts as the DC's drawable region and is narrowed to the mapped rectangle only with
    // ETO_CLIPPED. The ETO_OPAQUE fill below uses the drawable region, not clip.
    QRegion clip = dc.DrawableRegion();
    QRegion rect;
    if (options.rect) {
        rect = MapRect(dc.LogicalToDevice(), *options.rect, device);
        if (options.clipToRect)
            clip = clip.intersected(rect);
    }
    BYTE back[3];
    BYTE fore[3];
    // Both colours are resolved before any pixel changes, so a failure draws nothing. 0xF0 is the
    // raster operation that copies the pattern.
    if (!DeviceColor(dc, dc.State().bkColor, back) || !DeviceColor(dc, dc.State().textColor, fore)) {
        SetLastError(ERROR_INVALID_TRANSFORM);
        return false;
    }
    if (options.opaqueRect && options.rect)
        FillRegion(*raster, rect.intersected(dc.DrawableRegion()), SolidPattern(back), 0xF0);
    // The background cell spans from one ascent above to one descent below the baseline across the
    // run's width. It is filled only in OPAQUE mode and only for a non-empty run.
    if (dc.State().bkMode == OPAQUE && run.width > 0) {
        const QRegion cell = TextRect(run.space.toDevice, origin, device, x0, baseline - m.ascent, x0 + run.width,
                                      baseline + m.descent);
        FillRegion(*raster, cell.intersected(clip), SolidPattern(back), 0xF0);
    }

    QVector<quint32> glyphs;
    QVector<QPointF> positions;
    // A unit without a glyph is skipped, but the space made by its advance stays, since every
    // glyph takes its own entry in run.positions.
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
        if (run.glyphs[i] == FontInstance::kNoGlyph)
            continue;
        glyphs << run.glyphs[i];
        positions << QPointF(x0 + run.positions[i], baseline);
    }
    // The painter is built only when there is something to draw. Its transform is the same
    // text-to-device mapping that TextRect uses, followed by the painter's base transform.
    if (!glyphs.isEmpty() && !clip.isEmpty()) {
        DevicePainter device(dc, run.font->antialiased);
        QPainter& p = device.Painter();
        p.setClipRegion(clip);
        p.setTransform(run.space.toDevice * QTransform::fromTranslate(origin.x(), origin.y()) * device.Base());
        // fore is held as blue, green, red, so the bytes are read in reverse.
        p.setPen(QColor(fore[2], fore[1], fore[0]));
        QGlyphRun glyphRun;
        glyphRun.setRawFont(run.font->raw);
        glyphRun.setGlyphIndexes(glyphs);
        glyphRun.setPositions(positions);
        p.drawGlyphRun(QPointF(0, 0), glyphRun);
    }

    // Underline and strike-out, and the underline of a prefixed character.
    const LOGFONTW& lf = run.font->font ? run.font->font->font : LOGFONTW{};
    auto line = [&](double left, double right, double top, int thickness) {
        const QRegion r = TextRect(run.space.toDevice, origin, device, left, top, right, top + thickness);
        FillRegion(*raster, r.intersected(clip), SolidPattern(fore), 0xF0);
    };
    // The underline sits underlinePosition below the baseline; the strike-out sits
    // strikeoutPosition above it.
    if (lf.lfUnderline && run.width > 0)
        line(x0, x0 + run.width, baseline + m.underlinePosition, m.underlineThickness);
    if (lf.lfStrikeOut && run.width > 0)
        line(x0, x0 + run.width, baseline - m.strikeoutPosition, m.strikeoutThickness);
    // The prefix underline covers only the chosen unit, from its position to the next unit's
    // position or the end of the run. A negative or out-of-range unit draws nothing.
    if (options.underlineUnit >= 0 && static_cast<size_t>(options.underlineUnit) < run.positions.size()) {
        const size_t u = static_cast<size_t>(options.underlineUnit);
        const double right = u + 1 < run.positions.size() ? run.positions[u + 1] : run.width;
        line(x0 + run.positions[u], x0 + right, baseline + m.underlinePosition, m.underlineThickness);
    }

    if (end) {
        // Where the next run starts: the far end of a left-aligned run, the
        // near end of a right-aligned one.
        double next = x0 + run.width;
        // A centred run reports its reference point as the next start, so the current position
        // does not move.
        if ((options.align & TA_CENTER) == TA_RIGHT)
            next = x0;
        else if ((options.align & TA_CENTER) == TA_CENTER)
            next = 0;
        const QPointF device = (run.space.toDevice * QTransform::fromTranslate(origin.x(), origin.y())).map(QPointF(next, 0));
        bool invertible = false;
        // The end point is mapped back through the inverted logical-to-device transform. If that
        // transform cannot be inverted, the reference point comes back and the position stays
        // where it was.
        const QPointF logical = dc.LogicalToDevice().inverted(&invertible).map(device);
        *end = invertible ? POINT{static_cast<LONG>(std::lround(logical.x())), static_cast<LONG>(std::lround(logical.y()))}
                          : reference;
    }
    return true;
}

} // namespace gdi
