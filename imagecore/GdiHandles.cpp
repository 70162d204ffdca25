/*
 * Ties drawing handles to object lifetimes. SavedDC pushes the DC's state with SaveDC and pops
 * back to that level when destroyed. OffscreenBitmap selects a new DIB section into a
 * screen-compatible memory DC, then selects the DC's previous object back before its handles go,
 * or earlier in Release.
 */
#include "imagecore/GdiHandles.h"

#include "imagecore/ImageError.h"
#include "imagecore/ImageLimits.h"
#include "platform/gdi/dib_info.h"
#include "platform/win32/hresult.h"

namespace imagecore {

SavedDC::SavedDC(HDC dc) : dc_(dc), level_(SaveDC(dc))
{
    // SaveDC returns 0 on failure, which leaves no level to restore to.
    if (level_ == 0)
        throw ImageError(E_INVALIDARG, "the device context cannot be used");
}

SavedDC::~SavedDC()
{
    RestoreDC(dc_, level_);
}

BITMAPINFO DibInfo(LONG width, LONG height)
{
    BITMAPINFO info = Rgb24Info(width, height);
    info.bmiHeader.biSizeImage = static_cast<DWORD>(DibStride(width) * height);
    return info;
}

OffscreenBitmap::OffscreenBitmap(LONG width, LONG height) : width_(width), height_(height)
{
    Check(CheckImageSize(width, height), "an off-screen bitmap of that size");
    const BITMAPINFO info = DibInfo(width, height);
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // A DC like the screen's: it converts no colours, whatever the target does.
    dc_.reset(CreateCompatibleDC(nullptr));
    if (!bitmap_ || !bits || !dc_)
        throw ImageError(E_OUTOFMEMORY, "no off-screen bitmap");
    bits_ = static_cast<BYTE*>(bits);
    previous_ = SelectObject(dc_.get(), bitmap_.get());
    if (!previous_)
        throw ImageError(E_FAIL, "the off-screen bitmap cannot be selected");
}

OffscreenBitmap::~OffscreenBitmap()
{
    // Members are destroyed in reverse order, dc_ before bitmap_, so the section is unselected
    // before either handle is freed.
    if (dc_ && previous_)
        SelectObject(dc_.get(), previous_);
}

BitmapHandle OffscreenBitmap::Release()
{
    if (dc_ && previous_)
        SelectObject(dc_.get(), previous_);
    previous_ = nullptr;
    dc_.reset();
    bits_ = nullptr;
    return std::move(bitmap_);
}

} // namespace imagecore
