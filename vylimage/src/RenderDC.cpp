#include "vylimage/src/RenderDC.h"

#include "platform/gdi/bitmap.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/transform.h"
#include "platform/icm/icm.h"
#include "vylimage/src/BitmapDC.h"

namespace vylimage {

bool IsMemoryOrScreen(HDC dc)
{
    return GetObjectType(dc) == OBJ_MEMDC || GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY;
}

COztRenderDC::COztRenderDC(HDC target) : target_(target) {}

COztRenderDC::COztRenderDC(HDC target, const RECT& rect) : target_(target)
{
    const LONGLONG width = static_cast<LONGLONG>(rect.right) - rect.left;
    const LONGLONG height = static_cast<LONGLONG>(rect.bottom) - rect.top;
    if (width <= 0 || height <= 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return;
    const BITMAPINFO info = Dib24Info(static_cast<int>(width), static_cast<int>(height),
                                      GetDeviceCaps(target, LOGPIXELSX), GetDeviceCaps(target, LOGPIXELSY));
    void* bits = nullptr;
    gdi::BitmapHandle dib(CreateDIBSection(target, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    gdi::DcHandle buffer(dib ? CreateCompatibleDC(target) : nullptr);
    if (!dib || !bits || !buffer)
        return;
    previous_ = SelectObject(buffer.get(), dib.get());
    if (!previous_)
        return;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    PatBlt(buffer.get(), 0, 0, w, h, WHITENESS);
    SetWindowOrgEx(buffer.get(), rect.left, rect.top, nullptr);
    // The buffer goes back over the whole rectangle, so it starts from what
    // the target holds there: a printer page too is a raster that can be
    // read. Only a target without pixels (an information-only DC) fails the
    // copy and leaves the white.
    SetICMMode(buffer.get(), ICM_OFF);
    BitBlt(buffer.get(), rect.left, rect.top, w, h, target, rect.left, rect.top, SRCCOPY);
    SetICMMode(buffer.get(), SetICMMode(target, ICM_QUERY));
    rect_ = rect;
    dib_ = std::move(dib);
    buffer_ = std::move(buffer);
}

COztRenderDC::~COztRenderDC()
{
    if (!buffer_)
        return;
    const int mode = SetICMMode(target_, ICM_QUERY);
    SetICMMode(target_, ICM_OFF);
    SetICMMode(buffer_.get(), ICM_OFF);
    BitBlt(target_, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top, buffer_.get(),
           rect_.left, rect_.top, SRCCOPY);
    SelectObject(buffer_.get(), previous_);
    buffer_.reset();
    SetICMMode(target_, mode);
    dib_.reset();
}

} // namespace vylimage
