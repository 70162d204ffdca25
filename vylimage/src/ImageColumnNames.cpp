/*
 * Implements COztColumnNamesImage's copy constructor and its IColumnNamesImage methods. Each
 * method goes through the NamesKindPart helpers (Get, Run, AddTo) to reach the ColumnNames of the
 * names image.
 */
#include "vylimage/src/ImageColumnNames.h"

namespace vylimage {

COztColumnNamesImage::COztColumnNamesImage(const COztColumnNamesImage& source) : COztNamesImage(source) {}

void* COztColumnNamesImage::QueryKindInterface(REFIID riid)
{
    return riid == IID_IColumnNamesImage ? static_cast<IColumnNamesImage*>(&kind_) : nullptr;
}

HRESULT COztColumnNamesImage::XColumnNames::get_RunTogether(short* runTogether)
{
    // The value is also normalised when read, so a stored 5 comes back as 1.
    return Get(runTogether, static_cast<short>(Names().Settings().runTogether != 0));
}

HRESULT COztColumnNamesImage::XColumnNames::put_RunTogether(short runTogether)
{
    return Run([&] { Names().SetRunTogether(runTogether != 0 ? 1 : 0); });
}

HRESULT COztColumnNamesImage::XColumnNames::AddColumn(BSTR caption, short* index)
{
    return AddTo(index, [&] { return Names().AddGroup(Text(caption)); });
}

} // namespace vylimage
