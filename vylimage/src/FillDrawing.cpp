// The fill's drawing: one colour straight onto the DC when it covers what
// lies below; otherwise the fill (or its gradient) painted off the DC and
// blended over a copy of what the DC shows, then copied back.
#include <array>

#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/handles.h"
#include "platform/win32/hresult.h"
#include "vylimage/src/BitmapDC.h"
#include "vylimage/src/DeviceArea.h"
#include "vylimage/src/FillGradient.h"
#include "vylimage/src/FillImage.h"
#include "vylimage/src/KindDrawing.h"

namespace vylimage {

namespace {

constexpr char kSource[] = "ImageFill";

// Entry a * 256 + x is a * x / 255, rounded down: x weighted by a.
const std::array<BYTE, 65536>& BlendTable()
{
    static const std::array<BYTE, 65536> table = [] {
        std::array<BYTE, 65536> t{};
        for (int a = 0; a < 256; ++a) {
            for (int x = 0; x < 256; ++x)
                t[a * 256 + x] = static_cast<BYTE>(a * x / 255);
        }
        return t;
    }();
    return table;
}

// The weight (0 to 255) of what lies under the fill. The opacity is taken
// as stored, unchecked, so it is held to the table here: an opacity of 1
// or more (or not a number) covers what lies below, one of 0 or less
// leaves it.
int BackgroundWeight(float opacity)
{
    const float weight = (1.0f - opacity) * 255.0f;
    if (!(weight > 0.0f))
        return 0;
    if (weight >= 255.0f)
        return 255;
    return static_cast<int>(weight);
}

// Each byte of the background becomes weight x background + (255 - weight)
// x fill, over 255, each product rounded down.
void Blend(CBitmapDC& background, const CBitmapDC& fill, int weight)
{
    const BYTE* under = BlendTable().data() + weight * 256;
    const BYTE* over = BlendTable().data() + (255 - weight) * 256;
    for (int y = 0; y < background.Height(); ++y) {
        BYTE* b = background.Row(y);
        const BYTE* f = fill.Row(y);
        for (int i = 0; i < 3 * background.Width(); ++i)
            b[i] = static_cast<BYTE>(under[b[i]] + over[f[i]]);
    }
}

} // namespace

void COztFillImage::DrawContent(COztRenderDC& surface, const ImageDrawContext& context,
                                const oztImage::Geometry& geometry, const ImageClipFrame& clip, int)
{
    if (!BeginKindDrawing(context, geometry))
        return;
    HDC dc = surface.GetDrawingDC();
    const ClipSelection clipping(dc, context, clip);
    const RECT rect = DeviceRect(context, geometry);
    if (fillType_ == kFillSolid && opacity_ == 1.0f) {
        const gdi::BrushHandle brush(CreateSolidBrush(colours_.first));
        FillRect(dc, &rect, brush.get());
        return;
    }
    DrawBlended(dc, context, rect, geometry.rotation);
}

void COztFillImage::DrawBlended(HDC dc, const ImageDrawContext& context, const RECT& rect, double rotation) const
{
    const DeviceArea area(dc, context, rect);
    if (area.Empty())
        return;
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    CBitmapDC background;
    if (!background.Create(dc, area.Width(), area.Height(), dpiX, dpiY))
        ThrowOleException(E_FAIL, kSource, __LINE__);
    CBitmapDC fill;
    if (!fill.Create(dc, area.Width(), area.Height(), dpiX, dpiY))
        ThrowOleException(E_FAIL, kSource, __LINE__);
    area.Read(background);
    // A pixel at the edge of a turned fill that the fill does not reach
    // blends what lies below with itself.
    BitBlt(fill, 0, 0, area.Width(), area.Height(), background, 0, 0, SRCCOPY);
    area.DrawLikeTheDC(fill);
    if (fillType_ == kFillLinearGradient) {
        FillGradient(rect, static_cast<double>(angle_) + rotation, colours_.first, colours_.second)
            .Paint(fill, area.Needed());
    } else {
        const gdi::BrushHandle brush(CreateSolidBrush(colours_.first));
        FillRect(fill, &area.Needed(), brush.get());
    }
    Blend(background, fill, BackgroundWeight(opacity_));
    area.Write(background, true);
}

} // namespace vylimage
