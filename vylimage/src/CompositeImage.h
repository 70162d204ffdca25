// The four composite placeholders: the areas of a composite page template
// that the composing program fills later (the blocks area, the featured
// image, the main block, the unfeatured images). They hold nothing beyond
// what every image has. In a design view, or with the outline-only flag,
// they darken what lies below them and outline it, with a centred label
// unless outline-only; in any other drawing they paint nothing, so they
// never reach printed output. The four differ only in their class, ProgID,
// kind interface, label and source name.
#pragma once

#include "vylimage/src/CompositeImageInterfaces.h"
#include "vylimage/src/ImageBase.h"
#include "vylimage/src/ImageClassIds.h"

namespace vylimage {

// What tells one composite placeholder from the others.
struct CompositeKind {
    const CLSID* clsid;
    const char16_t* progId;
    const IID* kindInterface;
    // Begins and ends with one space.
    const char16_t* label;
    const char* sourceName;
};

inline constexpr CompositeKind kBlocksAreaKind{&CLSID_CompositeBlocksAreaImage, kCompositeBlocksAreaProgId,
                                               &ICompositeBlocksAreaImage::iid, u" Blocks Area ",
                                               "ImageCompositeBlocksArea"};
inline constexpr CompositeKind kFeaturedKind{&CLSID_CompositeFeaturedImage, kCompositeFeaturedProgId,
                                             &ICompositeFeaturedImage::iid, u" Featured ", "ImageCompositeFeatured"};
inline constexpr CompositeKind kMainBlockKind{&CLSID_CompositeMainBlockImage, kCompositeMainBlockProgId,
                                              &ICompositeMainBlockImage::iid, u" Main Block ",
                                              "ImageCompositeMainBlock"};
inline constexpr CompositeKind kUnfeaturedKind{&CLSID_CompositeUnfeaturedImage, kCompositeUnfeaturedProgId,
                                               &ICompositeUnfeaturedImage::iid, u" Unfeatured ",
                                               "ImageCompositeUnfeatured"};

class COztCompositeImage : public COztImageBase {
public:
    const char16_t* GetProgIdText() const override { return kind_.progId; }
    const CLSID& GetKindClassId() const override { return *kind_.clsid; }
    WORD GetSchemaWord() const override { return 0x0200; }
    const char* GetSourceName() const override { return kind_.sourceName; }
    void DrawContent(COztRenderDC& surface, const ImageDrawContext& context, const oztImage::Geometry& geometry,
                     const ImageClipFrame& clip, int drawFlags) override;
    void* QueryKindInterface(REFIID riid) override;

protected:
    explicit COztCompositeImage(const CompositeKind& kind) : kind_(kind) {}
    COztCompositeImage(const COztCompositeImage& source) : COztImageBase(source), kind_(source.kind_) {}

private:
    const CompositeKind& kind_;
    // The kind interface has only IUnknown's methods.
    InterfacePart<IUnknown> custom_{*this};
};

template <const CompositeKind& Kind>
class COztCompositeImageOf final : public COztCompositeImage {
public:
    COztCompositeImageOf() : COztCompositeImage(Kind) {}
    COztCompositeImageOf(const COztCompositeImageOf& source) : COztCompositeImage(source) {}
    ComPtr<IImage> CloneObject() const override { return CloneAs(*this); }
};

using COztCompositeBlocksAreaImage = COztCompositeImageOf<kBlocksAreaKind>;
using COztCompositeFeaturedImage = COztCompositeImageOf<kFeaturedKind>;
using COztCompositeMainBlockImage = COztCompositeImageOf<kMainBlockKind>;
using COztCompositeUnfeaturedImage = COztCompositeImageOf<kUnfeaturedKind>;

} // namespace vylimage
