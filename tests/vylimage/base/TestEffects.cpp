/*
 * Implements the tests' shadow effect and the object that is not an effect, both reporting through
 * process-wide statics rather than per instance. The draw pipeline calls ShadowEffect's
 * BeforeDraw, which appends "before " to the shared log, records the bounds, rotation, mask size
 * and mask samples, and paints a grey rectangle. AfterDraw only appends "after ", so the calls
 * string shows the order of the two calls. NotAnEffect only counts its Run calls. The fixture
 * resets both statics before each test.
 */
#include "TestEffects.h"

#include "oztImage/Bitmap.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/drawing_objects.h"

ShadowLog& Shadows()
{
    static ShadowLog log;
    return log;
}

HRESULT ShadowEffect::GetClassID(CLSID* clsid)
{
    *clsid = kShadowClass;
    return S_OK;
}

HRESULT ShadowEffect::BeforeDraw(HDC dc, const ImageDrawContext*, const RECT* bounds, float rotation, void*,
                                 IBitmap* mask, int)
{
    ShadowLog& log = Shadows();
    log.calls += "before ";
    log.bounds = *bounds;
    log.rotation = rotation;
    LONG width = 0, height = 0, stride = 0;
    const BYTE* bits = nullptr;
    mask->GetWidth(&width);
    mask->GetHeight(&height);
    mask->GetStride(&stride);
    mask->GetBits(&bits);
    log.maskWidth = width;
    log.maskHeight = height;
    // Reads the first of three bytes per pixel and takes rows from the end, so y 0 is the last
    // stored row: with height 100, at(0, 0) reads offset 99 x stride.
    const auto at = [&](LONG x, LONG y) { return int(bits[(height - 1 - y) * stride + 3 * x]); };
    log.cornerTopLeft = at(0, 0);
    log.cornerTopRight = at(width - 1, 0);
    log.cornerBottomLeft = at(0, height - 1);
    log.cornerBottomRight = at(width - 1, height - 1);
    log.centre = at(width / 2, height / 2);
    log.topMiddle = at(width / 2, 2);
    HBRUSH brush = CreateSolidBrush(RGB(90, 90, 90));
    // Ten pixels right of and below the bounds, so the grey shows past the image's right and
    // bottom edges.
    RECT shadow{bounds->left + 10, bounds->top + 10, bounds->right + 10, bounds->bottom + 10};
    FillRect(dc, &shadow, brush);
    DeleteObject(brush);
    return S_OK;
}

HRESULT ShadowEffect::AfterDraw(HDC, const ImageDrawContext*, const RECT*, float, void*, IBitmap*, int)
{
    Shadows().calls += "after ";
    return S_OK;
}

HRESULT ShadowEffect::GetSettings(BSTR* text)
{
    *text = SysAllocStringLen(settings.data(), static_cast<UINT>(settings.size()));
    return S_OK;
}

HRESULT ShadowEffect::SetSettings(BSTR text)
{
    // A null BSTR gives empty settings; the length comes from SysStringLen, so embedded nulls are
    // kept.
    settings = text ? std::u16string(text, SysStringLen(text)) : std::u16string();
    return S_OK;
}

int& NotAnEffect::Runs()
{
    // A single counter shared by every instance.
    static int runs = 0;
    return runs;
}

HRESULT NotAnEffect::GetRunningClass(CLSID* clsid)
{
    *clsid = kNotAnEffectClass;
    return S_OK;
}

HRESULT NotAnEffect::Run(IBindCtx*)
{
    ++Runs();
    return S_OK;
}
