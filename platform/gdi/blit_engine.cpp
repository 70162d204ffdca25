/*
 * Carries out every block transfer. SourceFromDC and SourceFromDIB describe source pixels as a
 * top-row pointer plus a signed row step. Blit resolves the raster code, brush pattern and colour
 * stage, then maps the destination to the device. It builds per-axis sample maps for axis-aligned
 * transforms, or an inverse device-to-source transform otherwise. It clips to the drawable region
 * and splits each clip rectangle into row bands through ParallelRows. A Job holds the state the
 * bands only read. Each band either converts contiguous source rows in one call or samples,
 * converts and combines row by row with CombineRow.
 */
#include "platform/gdi/blit_engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/gdi/channel_round.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/parallel.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

namespace gdi {
namespace {

// DIBs wider or taller than this are refused: the bits cannot be checked
// against a size, so the header alone must be believable.
constexpr long long kMaxDibDimension = 1 << 16;
// Also caps the total pixels at 2^30, since two sides of 65536 alone would allow 2^32.
constexpr long long kMaxDibPixels = 1LL << 30;

// One destination axis of an axis-aligned transfer: for each destination
// pixel that can be drawn, the source pixels it takes and their weights.
struct AxisMap {
    int origin = 0;                // device coordinate of the first entry
    std::vector<int> first;        // first source index of each destination pixel (-1: none)
    std::vector<int> count;        // number of taps
    // weights and indices hold maxTaps slots per destination pixel; slots past count stay zero.
    std::vector<float> weights;    // taps, stride maxTaps
    std::vector<int> indices;
    // This is 1 for nearest sampling and ceil(scale)+1 when averaging.
    int maxTaps = 1;

    // The entry of a device coordinate.
    size_t At(int device) const { return static_cast<size_t>(device - origin); }

    // n destination pixels, the first at device coordinate deviceStart,
    // showing source pixels [start, start + span), right to left when
    // mirrored, clipped to [0, limit). Only pixels [from, to) of them are
    // mapped, those the device can show: a destination may be far larger
    // than the device.
    void Build(int n, int deviceStart, int from, int to, double start, double span, bool mirror, int limit,
               bool average)
    {
        // Entries cover only destination pixels [from, to), so At is valid only for device
        // coordinates deviceStart+from to deviceStart+to-1.
        origin = deviceStart + from;
        const size_t size = static_cast<size_t>(to - from);
        first.assign(size, -1);
        count.assign(size, 0);
        const double scale = span / n; // source pixels per destination pixel
        // Averaging applies only when shrinking; 1:1 or enlarging falls back to nearest sampling.
        average = average && scale > 1.0;
        // Example: span 250 over n 100 gives scale 2.5 and maxTaps 4, enough for an interval such
        // as [0.9, 3.4) touching source pixels 0 to 3.
        maxTaps = average ? static_cast<int>(std::ceil(scale)) + 1 : 1;
        weights.assign(size * maxTaps, 0.0f);
        indices.assign(size * maxTaps, 0);
        for (int d = from; d < to; ++d) {
            const size_t i = static_cast<size_t>(d - from);
            // Mirroring makes destination pixel d take the source slice of pixel n-1-d.
            const int k = mirror ? n - 1 - d : d;
            const size_t base = i * maxTaps;
            if (!average) {
                // The destination pixel's centre is mapped to a source index. For example, start
                // 0, scale 2.5 and k 1 give floor(3.75) = 3. Indices outside [0, limit) leave the
                // entry at -1 with count 0, which SampleRow masks out.
                const int s = static_cast<int>(std::floor(start + (k + 0.5) * scale));
                if (s < 0 || s >= limit)
                    continue;
                first[i] = s;
                count[i] = 1;
                indices[base] = s;
                weights[base] = 1.0f;
                continue;
            }
            // The averaging interval is clipped to the source picture; an empty remainder leaves
            // the pixel unmapped.
            const double a = std::max(start + k * scale, 0.0);
            const double b = std::min(start + (k + 1) * scale, static_cast<double>(limit));
            if (b <= a)
                continue;
            int taps = 0;
            double total = 0;
            for (int s = static_cast<int>(std::floor(a)); s < b && taps < maxTaps; ++s) {
                // The weight is the overlap of source pixel s with [a, b). Example: k 1, scale
                // 2.5, start 0 give a 2.5 and b 5, so pixels 2, 3 and 4 weigh 0.5, 1 and 1.
                const double w = std::min<double>(s + 1, b) - std::max<double>(s, a);
                if (w <= 0)
                    continue;
                indices[base + taps] = s;
                weights[base + taps] = static_cast<float>(w);
                total += w;
                ++taps;
            }
            // Normalising by the total makes the weights sum to 1 even when clipping shortened the
            // interval; the example becomes 0.2, 0.4, 0.4.
            for (int t = 0; t < taps; ++t)
                weights[base + t] = static_cast<float>(weights[base + t] / total);
            first[i] = taps ? indices[base] : -1;
            count[i] = taps;
        }
    }
};

// Everything a band worker needs.
struct Job {
    // Filled by Blit before the bands start; bands only read it, and each band writes only its own
    // raster rows.
    DeviceContext* dc = nullptr;
    Raster* raster = nullptr;
    const SourcePixels* source = nullptr;
    BYTE code = 0xCC;
    Pattern pattern;
    bool usesSource = false;
    bool usesPattern = false;
    const ColorStage* stage = nullptr; // null when nothing is converted
    // Axis-aligned: the destination rectangle and the axis maps over it.
    bool axisAligned = true;
    QRect target;
    AxisMap xs, ys;
    bool average = false;
    // Rotated or sheared: device to source.
    QTransform deviceToSource;
    QRectF sourceBounds;
};

// Writes three colour bytes per pixel. A hatch chooses fore or back by its device position; any
// other kind always uses fore.
void PatternRow(const Pattern& pattern, int x0, int y, int n, BYTE* out)
{
    for (int i = 0; i < n; ++i) {
        const BYTE* c = pattern.kind == Pattern::Kind::Hatch && !pattern.IsFore(x0 + i, y) ? pattern.back
                                                                                              : pattern.fore;
        std::memcpy(out + i * 3, c, 3);
    }
}

// Source pixels of one destination row segment [x0, x0 + n) at row y.
void SampleRow(const Job& job, int x0, int y, int n, BYTE* out, char* mask, bool& masked)
{
    const SourcePixels& src = *job.source;
    // For a rotated or sheared destination, each pixel centre goes through the inverse transform.
    // Points outside the source rectangle or the picture are masked.
    if (!job.axisAligned) {
        for (int i = 0; i < n; ++i) {
            const QPointF p = job.deviceToSource.map(QPointF(x0 + i + 0.5, y + 0.5));
            const int sx = static_cast<int>(std::floor(p.x()));
            const int sy = static_cast<int>(std::floor(p.y()));
            const bool inside = p.x() >= job.sourceBounds.left() && p.x() < job.sourceBounds.right() &&
                                p.y() >= job.sourceBounds.top() && p.y() < job.sourceBounds.bottom() &&
                                sx >= 0 && sy >= 0 && sx < src.width && sy < src.height;
            mask[i] = inside ? 1 : 0;
            if (inside)
                src.Fetch(sx, sy, out + i * 3);
            else
                masked = true;
        }
        return;
    }
    // Blit's clip rectangles lie inside the shown rectangle the axis maps were built over, so At
    // gives valid entries here.
    const size_t row = job.ys.At(y);
    const int ycount = job.ys.count[row];
    // A row that maps outside the source masks the whole segment.
    if (ycount == 0) {
        std::memset(mask, 0, static_cast<size_t>(n));
        masked = true;
        return;
    }
    const size_t ybase = row * job.ys.maxTaps;
    for (int i = 0; i < n; ++i) {
        const size_t col = job.xs.At(x0 + i);
        const int xcount = job.xs.count[col];
        if (xcount == 0) {
            mask[i] = 0;
            masked = true;
            continue;
        }
        mask[i] = 1;
        BYTE* o = out + i * 3;
        // A single tap on both axes is a plain fetch with no rounding.
        if (xcount == 1 && ycount == 1) {
            src.Fetch(job.xs.indices[col * job.xs.maxTaps], job.ys.indices[ybase], o);
            continue;
        }
        // Area average: each source pixel weighs by the share of the
        // destination pixel it covers.
        float sum[3] = {0, 0, 0};
        const size_t xbase = col * job.xs.maxTaps;
        for (int ty = 0; ty < ycount; ++ty) {
            const float wy = job.ys.weights[ybase + ty];
            const int sy = job.ys.indices[ybase + ty];
            for (int tx = 0; tx < xcount; ++tx) {
                BYTE px[3];
                src.Fetch(job.xs.indices[xbase + tx], sy, px);
                const float w = wy * job.xs.weights[xbase + tx];
                sum[0] += w * px[0];
                sum[1] += w * px[1];
                sum[2] += w * px[2];
            }
        }
        for (int c = 0; c < 3; ++c)
            o[c] = RoundChannel(sum[c]);
    }
}

// Whether row y of the destination reads consecutive source pixels at one
// source pixel per destination pixel, and where from.
bool DirectRow(const Job& job, const QRect& r, int y, const BYTE*& from)
{
    // Only 24- or 32-bit sources with nearest sampling qualify; 8-bit sources need Fetch's palette
    // lookup.
    if (!job.axisAligned || job.source->bitsPerPixel < 24 || job.average)
        return false;
    const size_t row = job.ys.At(y);
    if (job.ys.count[row] != 1)
        return false;
    const size_t c0 = job.xs.At(r.left());
    const size_t c1 = job.xs.At(r.right());
    // Only the two ends are checked. Nearest indices advance by floor or ceil of the scale, so
    // ends exactly width-1 apart mean every step is 1. A mirrored row gives a negative difference
    // and is refused.
    if (job.xs.count[c0] != 1 || job.xs.count[c1] != 1)
        return false;
    const int s0 = job.xs.indices[c0 * job.xs.maxTaps];
    const int s1 = job.xs.indices[c1 * job.xs.maxTaps];
    if (s1 - s0 != r.right() - r.left())
        return false;
    const int bpp = job.source->bitsPerPixel / 8;
    // The signed row step handles bottom-up sources.
    from = job.source->top + job.source->step * job.ys.indices[row * job.ys.maxTaps] + s0 * bpp;
    return true;
}

// first and end count rows from r's top.
bool RunBand(const Job& job, const QRect& r, int first, int end)
{
    const int n = r.width();
    const int bpp = job.raster->BytesPerPixel();
    std::vector<BYTE> src;
    std::vector<char> mask;
    std::vector<BYTE> pat;
    if (job.usesPattern)
        pat.resize(static_cast<size_t>(n) * 3);
    for (int y = r.top() + first; y < r.top() + end; ++y) {
        BYTE* d = job.raster->Row(y) + r.left() * bpp;
        const BYTE* direct = nullptr;
        // The direct path serves only code 0xCC. The stage converts the row when present;
        // otherwise it is moved whole when pixel sizes match, or three bytes per pixel are copied,
        // leaving a 32-bit destination's fourth byte untouched.
        if (job.usesSource && job.code == 0xCC && DirectRow(job, r, y, direct)) {
            const int sbpp = job.source->bitsPerPixel / 8;
            if (job.stage) {
                if (!job.stage->MapPixels(direct, 0, sbpp, d, 0, bpp, n, 1))
                    return false;
            } else if (sbpp == bpp) {
                std::memmove(d, direct, static_cast<size_t>(n) * bpp);
            } else {
                for (int i = 0; i < n; ++i)
                    std::memcpy(d + i * bpp, direct + i * sbpp, 3);
            }
            continue;
        }
        bool masked = false;
        if (job.usesSource) {
            src.resize(static_cast<size_t>(n) * 3);
            mask.resize(static_cast<size_t>(n));
            SampleRow(job, r.left(), y, n, src.data(), mask.data(), masked);
            // The stage converts the sampled 3-byte row in place. A failure stops this band, and
            // Blit reports it.
            if (job.stage && !job.stage->MapPixels(src.data(), 0, 3, src.data(), 0, 3, n, 1))
                return false;
        }
        if (job.usesPattern)
            PatternRow(job.pattern, r.left(), y, n, pat.data());
        // The mask is passed only when some pixel had no source.
        CombineRow(job.code, job.usesPattern ? pat.data() : nullptr, job.usesSource ? src.data() : nullptr,
                   masked ? mask.data() : nullptr, d, n, bpp);
    }
    return true;
}

// Rows are handed to the stage one at a time above; this converts a whole
// band at once when the rows are contiguous, which is what makes large
// colour-managed copies fast.
bool RunDirectBand(const Job& job, const QRect& r, int first, int end)
{
    // Called only with a stage set. If the first or last row is not direct, the band falls back to
    // the per-row path.
    const BYTE* from = nullptr;
    if (!DirectRow(job, r, r.top() + first, from))
        return RunBand(job, r, first, end);
    const BYTE* last = nullptr;
    if (!DirectRow(job, r, r.top() + end - 1, last))
        return RunBand(job, r, first, end);
    const int rows = end - first;
    // The source step is inferred from the end rows. Example: 10 rows copied 1:1 from a bottom-up
    // DIB of stride 32 give -288/9 = -32. Anything other than plus or minus the source's own step,
    // such as a vertical stretch, falls back.
    const ptrdiff_t srcStep = rows > 1 ? (last - from) / (rows - 1) : job.source->step;
    if (rows > 1 && srcStep != job.source->step && srcStep != -job.source->step)
        return RunBand(job, r, first, end);
    const int bpp = job.raster->BytesPerPixel();
    BYTE* d = job.raster->Row(r.top() + first) + r.left() * bpp;
    // MapPixels gets both row strides, so the whole band is converted in one call.
    return job.stage->MapPixels(from, srcStep, job.source->bitsPerPixel / 8, d, job.raster->RowStep(), bpp,
                                r.width(), rows);
}

} // namespace

bool SourceFromDC(const DeviceContext& source, const DeviceContext& destination, SourcePixels& out)
{
    Raster* raster = source.Surface();
    if (!raster) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    out.width = raster->Width();
    out.height = raster->Height();
    out.bitsPerPixel = raster->BitsPerPixel();
    // Copying from the destination surface itself reads a snapshot in out.owned. top keeps row 0's
    // offset inside the copy, so a negative row step still works.
    if (raster == destination.Surface()) {
        // Overlapping copies read the picture as it was before.
        out.owned.assign(raster->Bits(), raster->Bits() + raster->SizeBytes());
        Raster& r = *raster;
        const ptrdiff_t offset = r.Row(0) - r.Bits();
        out.top = out.owned.data() + offset;
    } else {
        out.top = raster->Row(0);
    }
    out.step = raster->RowStep();
    return true;
}

bool SourceFromDIB(const BITMAPINFO* info, const void* bits, UINT usage, SourcePixels& out)
{
    if (!info || !bits || usage != DIB_RGB_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const long long width = h.biWidth;
    // Negated in 64 bits, so even the most negative biHeight gives a positive magnitude.
    const long long height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
    const int bitCount = h.biBitCount;
    const bool rgb = h.biCompression == BI_RGB || (h.biCompression == BI_BITFIELDS && bitCount == 32);
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || !rgb ||
        (bitCount != 8 && bitCount != 24 && bitCount != 32) || width <= 0 || height <= 0 ||
        width > kMaxDibDimension || height > kMaxDibDimension || width * height > kMaxDibPixels) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.bitsPerPixel = bitCount;
    // Rows are padded to 4 bytes. For example, width 10 at 24 bits gives (240+31)/32*4 = 32 bytes.
    const ptrdiff_t stride = static_cast<ptrdiff_t>((width * bitCount + 31) / 32 * 4);
    const BYTE* base = static_cast<const BYTE*>(bits);
    if (h.biHeight > 0) { // bottom-up
        // A bottom-up DIB stores its top row last, so top starts there and the step is negative.
        out.top = base + stride * (height - 1);
        out.step = -stride;
    } else {
        out.top = base;
        out.step = stride;
    }
    if (bitCount == 8) {
        // The palette follows the biSize-byte header. biClrUsed 0 means 256 entries, and larger
        // counts are capped at 256.
        out.palette = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + h.biSize);
        out.paletteCount = h.biClrUsed == 0 ? 256 : static_cast<int>(std::min<DWORD>(h.biClrUsed, 256));
    }
    return true;
}

bool Blit(DeviceContext& dc, const SourcePixels* source, const RECT& destination, const SourceRect& from,
          DWORD rop, bool halftone)
{
    Raster* raster = dc.Surface();
    if (!raster) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    Job job;
    job.dc = &dc;
    job.raster = raster;
    job.code = RopCode(rop);
    job.usesSource = RopUsesSource(job.code);
    job.usesPattern = RopUsesPattern(job.code);
    if (job.usesSource && !source) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    job.source = source;
    // Failing to resolve the brush is reported as a transform error; a hollow brush then paints
    // nothing and succeeds.
    if (job.usesPattern && !ResolveBrush(dc, *dc.State().brush, job.pattern)) {
        SetLastError(ERROR_INVALID_TRANSFORM);
        return false;
    }
    if (job.usesPattern && job.pattern.kind == Pattern::Kind::None)
        return true; // a hollow brush paints nothing
    const auto& stage = dc.State().color;
    // The colour stage is used only when source pixels are read.
    if (job.usesSource && stage && stage->IsActive())
        job.stage = stage.get();

    const QTransform t = dc.LogicalToDevice();
    QRegion area;
    job.axisAligned = IsAxisAligned(t);
    if (job.axisAligned) {
        const QPoint a = MapPoint(t, destination.left, destination.top);
        const QPoint b = MapPoint(t, destination.right, destination.bottom);
        // The target is normalised, so a flipped mapping still gives a positive rectangle, and an
        // empty one draws nothing.
        job.target = NormalRect(a.x(), a.y(), b.x(), b.y());
        if (job.target.isEmpty())
            return true;
        area = QRegion(job.target);
        // What of the destination the device can show; nothing else is drawn.
        const QRect shown = job.target.intersected(dc.DrawableRegion().boundingRect());
        if (shown.isEmpty())
            return true;
        if (job.usesSource) {
            // The image is mirrored where the destination's direction on the
            // device differs from the source's.
            const bool mirrorX = (b.x() < a.x()) != (from.width < 0);
            const bool mirrorY = (b.y() < a.y()) != (from.height < 0);
            // A negative size starts the source span at its lower edge.
            const double sx = from.width < 0 ? from.x + from.width : from.x;
            const double sy = from.height < 0 ? from.y + from.height : from.y;
            const QRect& to = job.target;
            // QRect's right and bottom are inclusive, hence the +1 for the end of the shown range.
            job.xs.Build(to.width(), to.left(), shown.left() - to.left(), shown.right() + 1 - to.left(), sx,
                         std::abs(from.width), mirrorX, source->width, halftone);
            job.ys.Build(to.height(), to.top(), shown.top() - to.top(), shown.bottom() + 1 - to.top(), sy,
                         std::abs(from.height), mirrorY, source->height, halftone);
            // Recorded only if some axis actually has several taps, so 1:1 halftone copies can
            // still take direct rows.
            job.average = halftone && (job.xs.maxTaps > 1 || job.ys.maxTaps > 1);
        }
    } else {
        area = MapRect(t, destination, dc.DrawableRegion().boundingRect());
        if (job.usesSource) {
            if (from.width == 0 || from.height == 0 || destination.right == destination.left ||
                destination.bottom == destination.top)
                return true;
            // Source pixel to logical destination, then to the device.
            const double kx = (destination.right - destination.left) / from.width;
            const double ky = (destination.bottom - destination.top) / from.height;
            const QTransform sourceToLogical(kx, 0, 0, ky, destination.left - from.x * kx,
                                             destination.top - from.y * ky);
            bool invertible = false;
            // A singular combined transform draws nothing and still succeeds.
            job.deviceToSource = (sourceToLogical * t).inverted(&invertible);
            if (!invertible)
                return true;
            job.sourceBounds = QRectF(from.x, from.y, from.width, from.height).normalized();
        }
    }
    // The drawn area is exactly the destination intersected with the drawable region.
    area = area.intersected(dc.DrawableRegion());
    if (area.isEmpty())
        return true;

    if (job.stage) {
        // Find out before drawing anything whether the conversion works.
        BYTE probe[3] = {0, 0, 0};
        // One pixel is converted before anything is drawn, so a failing stage leaves the surface
        // untouched.
        if (!job.stage->MapPixels(probe, 0, 3, probe, 0, 3, 1, 1)) {
            SetLastError(ERROR_INVALID_TRANSFORM);
            return false;
        }
    }
    bool ok = true;
    for (const QRect& r : area) {
        const bool direct = job.stage && job.code == 0xCC && job.usesSource && !job.usesPattern;
        std::atomic<bool> bandsOk{true};
        // Bands may run on other threads, hence the atomic flag. Each band writes distinct rows of
        // r.
        ParallelRows(r.height(), r.width(), [&](int first, int end) {
            const bool done = direct ? RunDirectBand(job, r, first, end) : RunBand(job, r, first, end);
            if (!done)
                bandsOk = false;
        });
        // A failure does not stop later rectangles, and pixels already drawn stay drawn.
        ok = ok && bandsOk;
    }
    if (!ok)
        SetLastError(ERROR_INVALID_TRANSFORM);
    return ok;
}

} // namespace gdi
