// Drawing a bitmap page: the file's bitmap, corrected by the page's
// corrections, through its pack with its crop/scale, placed on the paper
// and captioned.
#include <cmath>

#include "Almek/LUT.h"
#include "tazu/foundation/Icm.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/foundation/Options.h"
#include "tazu/output/OutputSettings.h"
#include "tazu/page/BitmapComposite.h"
#include "tazu/page/IndexLine.h"
#include "tazu/page/PageBitmap.h"
#include "tazu/page/PageError.h"
#include "tazu/page/PagePlacement.h"
#include "tazu/rip/ImageFileBitmap.h"

namespace {

// The device's dots per inch along one axis: pixels over inches, to the
// nearest whole dot. The inches come in single precision, so a plain
// truncation would give 299 for about every other width at 300 dpi. 0 when
// the frame has no usable size.
int DeviceResolution(LONG pixels, double inches)
{
    if (!(inches > 0) || !std::isfinite(inches))
        return 0;
    const double dpi = std::round(static_cast<double>(pixels) / inches);
    return dpi >= 1 && dpi <= 1e6 ? static_cast<int>(dpi) : 0;
}

} // namespace

bool CPageBitmap::Render(RenderDevice& device, const RECT& rect, const oztImage::ParentFrame& frame)
{
    ErrorText().Empty();
    try {
        return RenderBitmap(device, rect, frame);
    } catch (...) {
        SetPageErrorFromException(ErrorText());
        return false;
    }
}

bool CPageBitmap::RenderBitmap(RenderDevice& device, const RECT& rect, const oztImage::ParentFrame& frame)
{
    const int placement = GetPlacementCode(*this);
    CString caption;
    if (OutputSettings(GetOutputSettings()).bitmapIndexLine)
        caption = FormatText(GetIndexLine(false).text, GetTitle(true));

    const std::shared_ptr<CImageFile> file = GetImageFile();
    const ComPtr<IBitmap> bitmap = file->GetBitmap();
    if (!bitmap) {
        const std::shared_ptr<CImageSource> source = file->GetSource();
        SetPageError(ErrorText(), E_FAIL, source ? source->GetCurrentPath().GetString() : nullptr);
        return false;
    }

    // An empty table (all corrections 0) is not handed over; a bitmap
    // without tables is left as it is.
    GetCorrectionTable().ApplyTo(ComPtr<IUnknown>(bitmap.Get()));

    const int dpiX = DeviceResolution(rect.right - rect.left, frame.width);
    const int dpiY = DeviceResolution(rect.bottom - rect.top, frame.height);
    CPacks::CPack pack = m_pack;
    if (pack.id.IsEmpty()) {
        const SIZEF size = GetOptions().BmpSizeHeader() ? SIZEF{GetWidth(), GetHeight()}
                                                        : PixelForPixelSize(dpiX, dpiY);
        pack = CPacks::CPack::SameSize(size.cx, size.cy);
    }

    ImageSourceSpace source(file->GetSource());
    const HRESULT hr =
        DrawBitmapPage(device, source, rect, pack, bitmap.Get(), m_cropScale, frame, placement, caption);
    if (FAILED(hr)) {
        SetPageError(ErrorText(), hr);
        return false;
    }
    return true;
}
