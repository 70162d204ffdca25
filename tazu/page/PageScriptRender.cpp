// Drawing a job page: its page image from the job file, whole with its
// caption, or one part at a time with the page's corrections handed to the
// elements of that part's drawing.
#include <climits>

#include "Almek/CurrentException.h"
#include "Almek/LUT.h"
#include "oztImage/DisplayList.h"
#include "oztImage/Lut.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/com_error.h"
#include "platform/com/variant_t.h"
#include "tazu/foundation/Icm.h"
#include "tazu/output/OutputSettings.h"
#include "tazu/page/IndexLine.h"
#include "tazu/page/PageDrawing.h"
#include "tazu/page/PageError.h"
#include "tazu/page/PagePlacement.h"
#include "tazu/page/PageScript.h"
#include "tazu/rip/ImageFileScript.h"
#include "tazu/rip/RuntimeObject.h"
#include "tazu/foundation/StringTable.h"

namespace {

// Asks the image to list its elements only, without drawing anything.
constexpr int kListingRenderFlags = 7;

// Hands the table to every element of the page image as placed for the
// part. False when the runtime's display list cannot be used.
bool HandLutToElements(IImage* image, const oztImage::Geometry& part, const LUTValues& table)
{
    ComPtr<IDisplayList> list;
    const HRESULT created = CreateRuntimeObject(oztImage::CLSID_DisplayList, list);
    if (created == E_NOINTERFACE)
        return false;
    com::Check(created);

    ImageDrawContext context;
    context.deviceRect = RECT{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    ImageClipFrame noClip;
    noClip.kind = oztImage::kClipNone;
    noClip.geometry = oztImage::Geometry(oztImage::Units::Parent, 0, 0, 1, 1, 0);
    com::Check(image->Render(list.Get(), nullptr, &context, &part, &noClip, kListingRenderFlags));

    LONG count = 0;
    com::Check(list->GetCount(&count));
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IUnknown> entry;
        com::Check(list->GetItem(_variant_t(static_cast<long>(i), VT_I4), &entry));
        ComQIPtr<IRenderItem> item(entry.Get());
        if (!item)
            continue;
        ComPtr<IImage> element;
        com::Check(item->GetImage(&element));
        if (ComQIPtr<IImageLut> lut{static_cast<IUnknown*>(element.Get())})
            com::Check(lut->SetLut(table));
    }
    return true;
}

// The page's image for one drawing; null, with the page's error text set,
// when it cannot be read (the cause, when there is one, on a second line).
ComPtr<IImage> ReadPageImage(CImageFileScript& script, std::shared_ptr<CImageFileScript::IMAGE>& holder,
                             CErrorText& error)
{
    CString cause;
    try {
        holder = script.GetPageImage();
        if (ComPtr<IImage> image = holder ? holder->GetImage() : nullptr)
            return image;
    } catch (...) {
        CCurrentException::GetText(cause);
    }
    error.SetFromResource(IDS_PAGE_UNREADABLE, cause.IsEmpty() ? nullptr : cause.GetString());
    return nullptr;
}

} // namespace

bool CPageScript::Render(RenderDevice& device, const RECT& rect, const oztImage::ParentFrame& frame)
{
    ErrorText().Empty();
    try {
        const int placement = GetPlacementCode(*this);
        CString caption;
        if (OutputSettings(GetOutputSettings()).jobIndexLine)
            caption = FormatText(GetIndexLine(true).text, Script().GetIndexText());

        std::shared_ptr<CImageFileScript::IMAGE> pageImage;
        const ComPtr<IImage> image = ReadPageImage(Script(), pageImage, ErrorText());
        if (!image)
            return false;
        ImageSourceSpace source(GetImageFile()->GetSource());
        const HRESULT hr = DrawImageInArea(device, source, rect, image.Get(), frame, true, placement, caption);
        if (FAILED(hr)) {
            SetPageError(ErrorText(), hr);
            return false;
        }
        return true;
    } catch (...) {
        SetPageErrorFromException(ErrorText());
        return false;
    }
}

bool CPageScript::RenderPart(RenderDevice& device, const RECT& rect, const oztImage::ParentFrame& frame,
                             int, const CutMarks::Segment& part)
{
    ErrorText().Empty();
    try {
        const int placement = GetPlacementCode(*this);
        std::shared_ptr<CImageFileScript::IMAGE> pageImage;
        const ComPtr<IImage> image = ReadPageImage(Script(), pageImage, ErrorText());
        if (!image)
            return false;

        // A job file carries no table of its own for a page, so the
        // corrections alone are handed to its elements.
        const LUTValues table = GetCorrectionTable();
        if (!table.IsEmpty() && !HandLutToElements(image.Get(), part.geometry, table)) {
            ErrorText().SetFromText(u"The corrections cannot be applied: the image runtime's display list "
                                    u"does not answer IDisplayList.");
            return false;
        }

        ImageSourceSpace source(GetImageFile()->GetSource());
        const HRESULT hr = DrawPartInArea(device, source, rect, image.Get(), frame, part.geometry, placement);
        if (FAILED(hr)) {
            SetPageError(ErrorText(), hr);
            return false;
        }
        return true;
    } catch (...) {
        SetPageErrorFromException(ErrorText());
        return false;
    }
}
