// Effects of the tests' own: a shadow that paints a grey square offset by
// ten pixels before the image and records what it was given, and a class
// that is not an effect but records whether it was run.
#pragma once

#include <string>

#include "oztImage/ImageEffect.h"
#include "platform/com/object.h"
#include "platform/com/ole_run.h"

// {5E1F0C3A-9B7D-4E21-8C55-0D6A4F2B9E18}
inline constexpr CLSID kShadowClass{0x5E1F0C3A, 0x9B7D, 0x4E21, {0x8C, 0x55, 0x0D, 0x6A, 0x4F, 0x2B, 0x9E, 0x18}};
// {5E1F0C3B-9B7D-4E21-8C55-0D6A4F2B9E18}
inline constexpr CLSID kNotAnEffectClass{0x5E1F0C3B, 0x9B7D, 0x4E21,
                                         {0x8C, 0x55, 0x0D, 0x6A, 0x4F, 0x2B, 0x9E, 0x18}};

// What the shadows did, for every shadow of the process.
struct ShadowLog {
    std::string calls;
    RECT bounds{};
    float rotation = -1;
    // The coverage mask at the four corners and the centre of the bounds
    // (0: painted opaquely, 255: not painted), and its size.
    int cornerTopLeft = -1, cornerTopRight = -1, cornerBottomLeft = -1, cornerBottomRight = -1, centre = -1;
    // Two pixels below the middle of the top edge.
    int topMiddle = -1;
    LONG maskWidth = 0, maskHeight = 0;
};

ShadowLog& Shadows();

class ShadowEffect final : public com::Object<ShadowEffect, IImageEffect> {
public:
    static HRESULT CreateObject(REFIID riid, void** object) { return CreateInstance(riid, object); }

    STDMETHOD(GetClassID)(CLSID* clsid) override;
    STDMETHOD(BeforeDraw)(HDC dc, const ImageDrawContext*, const RECT* bounds, float rotation, void*, IBitmap* mask,
                          int) override;
    STDMETHOD(AfterDraw)(HDC, const ImageDrawContext*, const RECT*, float, void*, IBitmap*, int) override;
    STDMETHOD(Reserved6)() override { return E_NOTIMPL; }
    STDMETHOD(GetSettings)(BSTR* text) override;
    STDMETHOD(SetSettings)(BSTR text) override;

    std::u16string settings;
};

class NotAnEffect final : public com::Object<NotAnEffect, IRunnableObject> {
public:
    static HRESULT CreateObject(REFIID riid, void** object) { return CreateInstance(riid, object); }
    static int& Runs();

    STDMETHOD(GetRunningClass)(CLSID* clsid) override;
    STDMETHOD(Run)(IBindCtx*) override;
    STDMETHOD_(BOOL, IsRunning)() override { return FALSE; }
    STDMETHOD(LockRunning)(BOOL, BOOL) override { return S_OK; }
    STDMETHOD(SetContainedObject)(BOOL) override { return S_OK; }
};
