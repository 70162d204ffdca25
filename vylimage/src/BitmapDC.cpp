/*
 * Builds a memory DC that owns a 24-bit DIB section, so pixels can be drawn with GDI and also read
 * or written directly through the section's bits. Create makes the section and the DC, selects the
 * section in, and only then hands the DC to the CDC base and the bitmap to bitmap_. The object
 * that was selected before is put back when the DC is destroyed or the bitmap is detached.
 */
#include "vylimage/src/BitmapDC.h"

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dib_info.h"
#include "platform/win32/mul_div.h"

namespace vylimage {

BITMAPINFO Dib24Info(int width, int height, int dpiX, int dpiY)
{
    BITMAPINFO info = Rgb24Info(width, height);
    // Dots per inch to pixels per metre, since an inch is 0.0254 m; 300 dpi gives MulDiv(300,
    // 10000, 254) = 11811.
    info.bmiHeader.biXPelsPerMeter = MulDiv(dpiX, 10000, 254);
    info.bmiHeader.biYPelsPerMeter = MulDiv(dpiY, 10000, 254);
    return info;
}

BOOL CBitmapDC::Create(HDC reference, int width, int height, int dpiX, int dpiY)
{
    // A DC already attached means Create has succeeded before, so a second call is refused.
    if (width <= 0 || height <= 0 || m_hDC)
        return FALSE;
    const BITMAPINFO info = Dib24Info(width, height, dpiX, dpiY);
    void* bits = nullptr;
    gdi::BitmapHandle bitmap(CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    gdi::DcHandle dc(::CreateCompatibleDC(reference));
    if (!bitmap || !bits || !dc)
        return FALSE;
    previous_ = ::SelectObject(dc.get(), bitmap.get());
    if (!previous_)
        return FALSE;
    // Attached only after the selection succeeded, so a failed Create leaves the object without a
    // DC.
    Attach(dc.release());
    bitmap_ = std::move(bitmap);
    bits_ = static_cast<BYTE*>(bits);
    width_ = width;
    height_ = height;
    // DIB rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes and gets a stride of
    // 16.
    stride_ = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    return TRUE;
}

CBitmapDC::~CBitmapDC()
{
    if (m_hDC && previous_)
        ::SelectObject(m_hDC, previous_);
}

BYTE* CBitmapDC::Row(int y) const
{
    // The DIB is bottom-up, so top row 0 of a 100-row bitmap lies at offset 99 * stride.
    return bits_ + static_cast<size_t>(height_ - 1 - y) * stride_;
}

HBITMAP CBitmapDC::DetachBitmap()
{
    if (m_hDC && previous_)
        ::SelectObject(m_hDC, previous_);
    // Cleared so the destructor does not select anything again; bitmap_ still holds the returned
    // handle.
    previous_ = nullptr;
    return bitmap_.get();
}

} // namespace vylimage
