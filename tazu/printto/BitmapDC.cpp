/*
 * Draws an image file in memory and writes it out. Create opens a memory DC and selects a white
 * 24-bit DIB section into it, and drawing then goes through the DC. Save deselects the DIB, wraps
 * it in the runtime's bitmap object, applies the resolution, LUT, sharpening and turns, and writes
 * the file. The destructor puts back whatever Save has not.
 */
#include "tazu/printto/BitmapDC.h"

#include "oztImage/Bitmap.h"
#include "oztImage/BitmapFormats.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/bstr_t.h"
#include "platform/com/com_error.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/dib_info.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/handles.h"
#include "tazu/rip/RuntimeObject.h"

CBitmapDC::~CBitmapDC()
{
    // The bitmap is deselected before it is deleted, because GDI does not delete a bitmap still
    // selected into a DC.
    if (m_previous)
        SelectObject(m_previous);
    if (m_bitmap)
        DeleteObject(m_bitmap);
}

bool CBitmapDC::Create(int width, int height, int dpiX, int dpiY)
{
    // A DC that already exists is refused, so Create succeeds at most once per object.
    if (width <= 0 || height <= 0 || dpiX <= 0 || dpiY <= 0 || m_hDC)
        return false;
    const gdi::DcHandle display(CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr));
    if (!display || !CreateCompatibleDC(nullptr))
        return false;
    BITMAPINFO info = Rgb24Info(width, height);
    // Pixels per metre from dots per inch: 300 dpi gives 300 / 0.0254, about 11811.
    info.bmiHeader.biXPelsPerMeter = static_cast<LONG>(dpiX / 0.0254);
    info.bmiHeader.biYPelsPerMeter = static_cast<LONG>(dpiY / 0.0254);
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(display.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!m_bitmap)
        return false;
    m_previous = SelectObject(m_bitmap);
    if (!m_previous)
        return false;
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    PatBlt(m_hDC, 0, 0, width, height, WHITENESS);
    return true;
}

HRESULT CBitmapDC::Save(const CString& path, const LUTValues& lut, const SharpenValues& sharpen, LONG format,
                        LONG quality, int quarterTurns)
{
    // The DIB is taken out of the DC before it is handed over, and m_previous is cleared so that
    // the destructor selects nothing again.
    if (m_previous) {
        SelectObject(m_previous);
        m_previous = nullptr;
    }
    if (!m_bitmap)
        return E_UNEXPECTED;
    ComPtr<IBitmap> bitmap;
    HRESULT hr = CreateRuntimeObject(oztImage::CLSID_BitmapObject, bitmap);
    if (FAILED(hr))
        _com_issue_error(hr);
    if (FAILED(hr = bitmap->Reset(0)) || FAILED(hr = bitmap->SetDIBSection(m_bitmap)))
        _com_issue_error(hr);
    // The picture's own resolution, when the object keeps one.
    ComPtr<IBitmapResolution> resolution;
    if (SUCCEEDED(bitmap.QueryInterface(resolution)) && resolution &&
        FAILED(hr = resolution->SetResolution(m_dpiX, m_dpiY)))
        _com_issue_error(hr);
    if (!lut.IsEmpty())
        lut.ApplyTo(ComPtr<IUnknown>(bitmap.Get()));
    if (sharpen.On) {
        ComPtr<IImageSharpen> sharpening;
        if (SUCCEEDED(bitmap.QueryInterface(sharpening)) && sharpening &&
            FAILED(hr = sharpening->Sharpen(sharpen.Kernel, sharpen.Strength)))
            _com_issue_error(hr);
    }
    // The turns are passed as a fraction of a whole turn, so 3 quarter turns become 0.75; a failed
    // turn is returned, not raised.
    if (quarterTurns != 0 && FAILED(hr = bitmap->Rotate(quarterTurns * 0.25)))
        return hr;
    // Only JPEG takes the quality; every other format gets 0.
    const LONG saveQuality = format == oztImage::kBitmapFormatJpeg ? quality : 0;
    hr = bitmap->SaveFile(_bstr_t(path.GetString()), format, 0, saveQuality);
    // Anything but S_OK is no file written.
    return hr == S_OK ? S_OK : FAILED(hr) ? hr : E_FAIL;
}
