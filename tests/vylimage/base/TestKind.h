// A kind of the tests' own on the image base, never shipped: it fills its
// unturned device rectangle with one colour inside the clip frame, and
// records what the pipeline hands it. Its content in the persisted form is
// the colour (4 bytes).
#pragma once

#include <vector>

#include "platform/gdi/types.h"
#include "vylimage/src/ImageBase.h"

// {6C1D2E3F-4A5B-4C6D-8E9F-0A1B2C3D4E5F}
inline constexpr CLSID kTestKindClass{0x6C1D2E3F, 0x4A5B, 0x4C6D, {0x8E, 0x9F, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}};
inline constexpr const char16_t* kTestKindProgId = u"Rastelo.TestKindImage";

// {6C1D2E40-4A5B-4C6D-8E9F-0A1B2C3D4E5F}: its kind interface (no methods).
struct ITestKind : IUnknown {
    static constexpr IID iid{0x6C1D2E40, 0x4A5B, 0x4C6D, {0x8E, 0x9F, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}};

protected:
    ~ITestKind() = default;
};

// What one DrawContent call was given.
struct ContentCall {
    oztImage::Geometry geometry;
    RECT band;
    int flags;
    bool turned; // the drawing DC carried a world transform
    bool buffered;
};

class CTestKindImage : public vylimage::COztImageBase {
public:
    CTestKindImage();
    CTestKindImage(const CTestKindImage& source);

    static HRESULT CreateObject(REFIID riid, void** object);
    // The test kind behind an image made by CreateObject, or null.
    static CTestKindImage* From(IUnknown* image);

    const char16_t* GetProgIdText() const override { return kTestKindProgId; }
    const CLSID& GetKindClassId() const override { return kTestKindClass; }
    WORD GetSchemaWord() const override { return 0x0200; }
    const char* GetSourceName() const override { return "ImageTestKind"; }
    int GetRotationCaps() const override { return rotationCaps; }
    bool IsEffectible() const override { return true; }
    void DrawContent(vylimage::COztRenderDC& surface, const ImageDrawContext& context,
                     const oztImage::Geometry& geometry, const ImageClipFrame& clip, int drawFlags) override;
    ComPtr<IImage> CloneObject() const override { return vylimage::CloneAs(*this); }
    void SaveContent(vylimage::COztArchive& out) const override;
    std::function<void()> LoadContent(vylimage::COztArchive& in) override;
    void* QueryKindInterface(REFIID riid) override;

    COLORREF colour = RGB(0, 0, 255);
    int rotationCaps = 0;
    std::vector<ContentCall> calls;

private:
    class XTestKind : public vylimage::InterfacePart<ITestKind> {
    public:
        explicit XTestKind(CTestKindImage& image) : InterfacePart(image), image_(image) {}
        CTestKindImage& Image() const { return image_; }

    private:
        CTestKindImage& image_;
    };

    XTestKind kind_{*this};
};
