/*
 * Implements COztRowNamesImage's copy constructor and its IRowNamesImage methods over the RowNames
 * settings, through the NamesKindPart helpers. Unlike the column kind, RunTogether is passed
 * through without being normalised.
 */
#include "vylimage/src/ImageRowNames.h"

namespace vylimage {

COztRowNamesImage::COztRowNamesImage(const COztRowNamesImage& source) : COztNamesImage(source) {}

void* COztRowNamesImage::QueryKindInterface(REFIID riid)
{
    return riid == IID_IRowNamesImage ? static_cast<IRowNamesImage*>(&kind_) : nullptr;
}

HRESULT COztRowNamesImage::XRowNames::get_NamesAlignment(int* alignment)
{
    // The alignment is cast to int when read. The setter passes it on as given, with no range
    // check here.
    return Get(alignment, static_cast<int>(Names().Settings().namesAlignment));
}

HRESULT COztRowNamesImage::XRowNames::put_NamesAlignment(int alignment)
{
    return Run([&] { Names().SetNamesAlignment(alignment); });
}

HRESULT COztRowNamesImage::XRowNames::get_RunTogether(short* runTogether)
{
    return Get(runTogether, Names().Settings().runTogether);
}

HRESULT COztRowNamesImage::XRowNames::put_RunTogether(short runTogether)
{
    // The value is stored as it is: putting 5 reads back as 5.
    return Run([&] { Names().SetRunTogether(runTogether); });
}

HRESULT COztRowNamesImage::XRowNames::AddRow(BSTR caption, short* index)
{
    // Adds a captioned group of names and returns its index through AddTo.
    return AddTo(index, [&] { return Names().AddGroup(Text(caption)); });
}

} // namespace vylimage
