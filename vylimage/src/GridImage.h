// COztGridImage: a placeholder of a composite page template for an area
// divided into columns and rows, whose counts are its only content. In a
// design view (and not outline-only) it paints a cross-hatched, outlined
// area with the lines between its cells; otherwise nothing.
#pragma once

#include "vylimage/src/GridImageInterfaces.h"
#include "vylimage/src/ImageBase.h"
#include "vylimage/src/ImageClassIds.h"

namespace vylimage {

class COztGridImage final : public COztImageBase {
public:
    COztGridImage() = default;
    COztGridImage(const COztGridImage& source);

    const char16_t* GetProgIdText() const override { return kGridProgId; }
    const CLSID& GetKindClassId() const override { return CLSID_GridImage; }
    WORD GetSchemaWord() const override { return 0x0100; }
    const char* GetSourceName() const override { return "ImageGrid"; }
    void DrawContent(COztRenderDC& surface, const ImageDrawContext& context, const oztImage::Geometry& geometry,
                     const ImageClipFrame& clip, int drawFlags) override;
    ComPtr<IImage> CloneObject() const override { return CloneAs(*this); }
    // Columns, then rows, each as 16 bits.
    void SaveContent(COztArchive& out) const override;
    std::function<void()> LoadContent(COztArchive& in) override;
    void* QueryKindInterface(REFIID riid) override;

private:
    // The hatched, outlined area and the lines between the cells.
    void PaintGrid(HDC dc, const RECT& area) const;

    class XCustom : public InterfacePart<IGridImage> {
    public:
        using InterfacePart::InterfacePart;
        STDMETHOD(GetColumns)(short* columns) override;
        STDMETHOD(SetColumns)(short columns) override;
        STDMETHOD(GetRows)(short* rows) override;
        STDMETHOD(SetRows)(short rows) override;

    private:
        COztGridImage& Image() { return static_cast<COztGridImage&>(owner_); }
    };

    short columns_ = 2;
    short rows_ = 2;
    XCustom custom_{*this};
};

} // namespace vylimage
