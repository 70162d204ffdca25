#include "tazu/page/PageDrawing.h"

#include "platform/com/com_error.h"
#include "tazu/output/OutputSettings.h"
#include "tazu/page/IndexLineDrawing.h"
#include "tazu/page/PageMapping.h"
#include "tazu/page/PagePlacement.h"
#include "tazu/render/RenderDevice.h"

using oztImage::Geometry;
using oztImage::ParentFrame;
using oztImage::Units;

namespace {

double Single(double value) { return static_cast<float>(value); }

ImageClipFrame ClipTo(const Geometry& geometry)
{
    ImageClipFrame clip;
    clip.kind = oztImage::kClipGeometry;
    clip.geometry = geometry;
    return clip;
}

bool IndexLineOn(bool jobPage)
{
    const OutputSettings settings = GetOutputSettings();
    return (jobPage ? settings.jobIndexLine : settings.bitmapIndexLine) != 0;
}

// Where the image goes on the page: placed by the code, or fitted when it
// was made in pixels.
Geometry ImageGeometry(IImage* image, const Geometry& area, int placement)
{
    ParentFrame imageFrame;
    com::Check(image->GetParentFrame(&imageFrame));
    if (imageFrame.units == Units::Pixels) {
        // An image made in pixels has no size of its own: it fills the page
        // as far as its shape allows, centred. It stays in the page's units:
        // rounding the fit to whole units would snap it to whole inches.
        return area.Fit(imageFrame).GetBounds();
    }
    return PlaceInArea(Units::Inch, area.cx, area.cy, area.width, area.height,
                       ConvertUnits(imageFrame.width, imageFrame.units, Units::Inch),
                       ConvertUnits(imageFrame.height, imageFrame.units, Units::Inch), placement);
}

} // namespace

Geometry PlaceInArea(Units units, double x0, double y0, double pageWidth, double pageHeight, double imageWidth,
                     double imageHeight, int placement)
{
    const double mx = Single((pageWidth - imageWidth) * 0.5);
    const double my = Single((pageHeight - imageHeight) * 0.5);
    double x = x0, y = y0;
    switch (placement) {
    case PLACE_TOP_LEFT: x -= mx, y -= my; break;
    case PLACE_BOTTOM_LEFT: x -= mx, y += my; break;
    case PLACE_TOP_RIGHT: x += mx, y -= my; break;
    case PLACE_BOTTOM_RIGHT: x += mx, y += my; break;
    case PLACE_MIDDLE_LEFT: x -= mx; break;
    case PLACE_MIDDLE_RIGHT: x += mx; break;
    case PLACE_TOP_CENTRE: y -= my; break;
    case PLACE_BOTTOM_CENTRE: y += my; break;
    default: break;
    }
    return Geometry(units, Single(x), Single(y), Single(imageWidth), Single(imageHeight), 0.0);
}

HRESULT DrawImageInArea(RenderDevice& device, IcmSourceSpace& source, const RECT& rect, IImage* image,
                        const ParentFrame& frame, bool jobPage, int placement, const CString& caption)
{
    if (!image)
        return E_POINTER;
    const Geometry area(Units::Inch, frame.width / 2, frame.height / 2, frame.width, frame.height, 0.0);
    const Geometry placed = ImageGeometry(image, area, placement);

    const ImageDrawContext context = MakePageContext(rect, area);
    const ImageClipFrame clip = ClipTo(placed);
    const HRESULT hr = device.DrawImage(source, image, &context, &placed, &clip, kPageDrawFlags);
    if (FAILED(hr))
        return hr;
    if (!caption.IsEmpty() && IndexLineOn(jobPage))
        DrawIndexLine(device.GetDC(), context, area, placed, jobPage, placement, caption);
    return S_OK;
}

HRESULT DrawPartInArea(RenderDevice& device, IcmSourceSpace& source, const RECT& rect, IImage* image,
                       const ParentFrame& frame, const Geometry& part, int placement)
{
    if (!image)
        return E_POINTER;
    const Geometry area(frame.units, frame.width / 2, frame.height / 2, frame.width, frame.height, frame.rotation);
    ImageDrawContext paper;
    MakePageMapping(paper, area, DeviceGeometry(rect));

    // The part as a page of its own size, placed on the paper.
    const double width = ConvertUnits(part.width, part.units, frame.units);
    const double height = ConvertUnits(part.height, part.units, frame.units);
    const Geometry onPaper =
        PlaceInArea(Units::Inch, area.cx, area.cy, area.width, area.height, width, height, placement);
    const Geometry onDevice = MapGeometry(paper, onPaper);

    // The part's own piece of the page lands where the part goes.
    ImageDrawContext context;
    context.deviceRect = rect;
    MakePageMapping(context, part, onDevice);

    ParentFrame imageFrame;
    com::Check(image->GetParentFrame(&imageFrame));
    const Geometry whole(imageFrame.units, imageFrame.width / 2, imageFrame.height / 2, imageFrame.width,
                         imageFrame.height, 0.0);
    const ImageClipFrame clip = ClipTo(part);
    return device.DrawImage(source, image, &context, &whole, &clip, kPageDrawFlags);
}
