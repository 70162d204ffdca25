#include "vylimage/src/ImageClasses.h"

#include "vylimage/src/ImageClassIds.h"

namespace vylimage {

std::span<const ImageClass> ImageClasses()
{
    // One entry per kind; a kind's files give its creation function here.
    static const ImageClass classes[] = {
        {&CLSID_ColumnNamesImage, kColumnNamesProgId, nullptr},
        {&CLSID_CompositeBlocksAreaImage, kCompositeBlocksAreaProgId, nullptr},
        {&CLSID_CompositeFeaturedImage, kCompositeFeaturedProgId, nullptr},
        {&CLSID_CompositeMainBlockImage, kCompositeMainBlockProgId, nullptr},
        {&CLSID_CompositeUnfeaturedImage, kCompositeUnfeaturedProgId, nullptr},
        {&CLSID_FillImage, kFillProgId, nullptr},
        {&CLSID_GridImage, kGridProgId, nullptr},
        {&CLSID_RowNamesImage, kRowNamesProgId, nullptr},
        {&CLSID_SpacerImage, kSpacerProgId, nullptr},
    };
    return classes;
}

const ImageClass* FindImageClass(REFCLSID clsid)
{
    for (const ImageClass& c : ImageClasses()) {
        if (*c.clsid == clsid)
            return &c;
    }
    return nullptr;
}

} // namespace vylimage
