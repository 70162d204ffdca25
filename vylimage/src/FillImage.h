// COztFillImage: paints its frame with one colour or a two-colour linear
// gradient, laid over what is drawn already with an opacity. Unlike the
// placeholders it paints in every drawing, printed output included, and it
// takes effects (IImageEffectible).
#pragma once

#include "vylimage/src/FillImageInterface.h"
#include "vylimage/src/ImageBase.h"
#include "vylimage/src/ImageClassIds.h"

namespace vylimage {

// The fill types.
inline constexpr LONG kFillSolid = 0;
inline constexpr LONG kFillLinearGradient = 1;

class COztFillImage final : public COztImageBase {
public:
    COztFillImage() = default;
    COztFillImage(const COztFillImage& source);

    const char16_t* GetProgIdText() const override { return kFillProgId; }
    const CLSID& GetKindClassId() const override { return CLSID_FillImage; }
    WORD GetSchemaWord() const override { return 0x0100; }
    const char* GetSourceName() const override { return "ImageFill"; }
    bool IsEffectible() const override { return true; }
    void DrawContent(COztRenderDC& surface, const ImageDrawContext& context, const oztImage::Geometry& geometry,
                     const ImageClipFrame& clip, int drawFlags) override;
    ComPtr<IImage> CloneObject() const override { return CloneAs(*this); }
    // The six fields in the order below, 4 bytes each (floats in single
    // precision).
    void SaveContent(COztArchive& out) const override;
    std::function<void()> LoadContent(COztArchive& in) override;
    void* QueryKindInterface(REFIID riid) override;

private:
    class XCustom : public InterfacePart<IFillImage> {
    public:
        using InterfacePart::InterfacePart;
        STDMETHOD(PutOpacity)(float opacity) override;
        STDMETHOD(GetOpacity)(float* opacity) override;
        STDMETHOD(PutFillType)(LONG type) override;
        STDMETHOD(GetFillType)(LONG* type) override;
        STDMETHOD(PutAngle)(float angle) override;
        STDMETHOD(GetAngle)(float* angle) override;
        STDMETHOD(PutColors)(COLORREF first, COLORREF second) override;
        STDMETHOD(GetFirstColor)(COLORREF* color) override;
        STDMETHOD(GetSecondColor)(COLORREF* color) override;
        STDMETHOD(PutExtra)(float extra) override;
        STDMETHOD(GetExtra)(float* extra) override;

    private:
        COztFillImage& Image() { return static_cast<COztFillImage&>(owner_); }
        // Stores a value that differs from the field's, marking the image
        // modified.
        template <class T>
        HRESULT Put(T& field, T value);
        template <class T>
        HRESULT Get(const T& field, T* value);
    };

    // The fill with its gradient painted off the DC and blended over what
    // the DC shows.
    void DrawBlended(HDC dc, const ImageDrawContext& context, const RECT& rect, double rotation) const;

    struct Colours {
        COLORREF first;
        COLORREF second;
        bool operator==(const Colours&) const = default;
    };

    float opacity_ = 1.0f;
    LONG fillType_ = kFillSolid;
    // In turns, counter-clockwise, 0 pointing right.
    float angle_ = 0.75f;
    Colours colours_{0x808080, 0x404040};
    // Kept, copied and saved; not used in drawing.
    float extra_ = 0.0f;
    XCustom custom_{*this};
};

} // namespace vylimage
