/*
 * Builds the module's table of image classes once and looks class ids up in it. Each entry of
 * kImageClassNames is paired with the creation function this module has for that class id, and the
 * table keeps that order. A kind with no creation function keeps a null create. FindImageClass
 * searches this same table.
 */
#include "vylimage/src/ImageClasses.h"

#include <array>

#include "vylimage/src/CompositeImage.h"
#include "vylimage/src/FillImage.h"
#include "vylimage/src/GridImage.h"
#include "vylimage/src/ImageColumnNames.h"
#include "vylimage/src/ImageRowNames.h"
#include "vylimage/src/SpacerImage.h"

namespace vylimage {

namespace {

// The creation function of a kind built into this module, else null. Each
// kind adds its line here.
com::ClassFactory::CreateFunction CreateFunctionOf(REFCLSID clsid)
{
    if (clsid == CLSID_ColumnNamesImage)
        return CreateImageObject<COztColumnNamesImage>;
    if (clsid == CLSID_CompositeBlocksAreaImage)
        return CreateImageObject<COztCompositeBlocksAreaImage>;
    if (clsid == CLSID_CompositeFeaturedImage)
        return CreateImageObject<COztCompositeFeaturedImage>;
    if (clsid == CLSID_CompositeMainBlockImage)
        return CreateImageObject<COztCompositeMainBlockImage>;
    if (clsid == CLSID_CompositeUnfeaturedImage)
        return CreateImageObject<COztCompositeUnfeaturedImage>;
    if (clsid == CLSID_FillImage)
        return CreateImageObject<COztFillImage>;
    if (clsid == CLSID_GridImage)
        return CreateImageObject<COztGridImage>;
    if (clsid == CLSID_RowNamesImage)
        return CreateImageObject<COztRowNamesImage>;
    if (clsid == CLSID_SpacerImage)
        return CreateImageObject<COztSpacerImage>;
    // A class id matched by none of the tests above gets null, so its table entry has no creation
    // function.
    return nullptr;
}

} // namespace

std::span<const ImageClass> ImageClasses()
{
    // This is a function-local static, so it is built once on the first call, and that first
    // initialisation is thread-safe. The span returned below points into this array, which lives
    // until the program ends.
    static const auto classes = [] {
        // The size comes from kImageClassNames, so there is exactly one entry per class name.
        std::array<ImageClass, std::size(kImageClassNames)> table{};
        for (size_t i = 0; i < table.size(); ++i) {
            const ImageClassName& name = kImageClassNames[i];
            table[i] = ImageClass{name.clsid, name.progId, CreateFunctionOf(*name.clsid)};
        }
        return table;
    }();
    return classes;
}

const ImageClass* FindImageClass(REFCLSID clsid)
{
    // Linear scan over the entries. The returned pointer points into the static table, so it stays
    // valid for the life of the program.
    for (const ImageClass& c : ImageClasses()) {
        if (*c.clsid == clsid)
            return &c;
    }
    return nullptr;
}

} // namespace vylimage
