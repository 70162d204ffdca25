// COztSpacerImage: a placeholder of a composite page template for an empty
// area that keeps other elements apart. It holds nothing of its own; in a
// design view (and not outline-only) it paints a light outline with a dark
// one just inside it, otherwise nothing.
#pragma once

#include "vylimage/src/GridImageInterfaces.h"
#include "vylimage/src/ImageBase.h"
#include "vylimage/src/ImageClassIds.h"

namespace vylimage {

class COztSpacerImage final : public COztImageBase {
public:
    COztSpacerImage() = default;
    COztSpacerImage(const COztSpacerImage& source) : COztImageBase(source) {}

    const char16_t* GetProgIdText() const override { return kSpacerProgId; }
    const CLSID& GetKindClassId() const override { return CLSID_SpacerImage; }
    WORD GetSchemaWord() const override { return 0x0200; }
    const char* GetSourceName() const override { return "ImageSpacer"; }
    void DrawContent(COztRenderDC& surface, const ImageDrawContext& context, const oztImage::Geometry& geometry,
                     const ImageClipFrame& clip, int drawFlags) override;
    ComPtr<IImage> CloneObject() const override { return CloneAs(*this); }
    void* QueryKindInterface(REFIID riid) override;

private:
    // The kind interface has only IUnknown's methods.
    InterfacePart<IUnknown> custom_{*this};
};

} // namespace vylimage
