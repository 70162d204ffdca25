// COztColumnNamesImage: groups of names shown as columns, each under its
// caption, fitted into the image's frame (ColumnNames.h), with the kind
// interface IColumnNamesImage.
#pragma once

#include "vylimage/src/ColumnNames.h"
#include "vylimage/src/ImageClassIds.h"
#include "vylimage/src/NamesImage.h"
#include "vylimage/src/NamesImageInterfaces.h"

namespace vylimage {

class COztColumnNamesImage : public COztNamesImage<ColumnNames> {
public:
    COztColumnNamesImage() = default;
    COztColumnNamesImage(const COztColumnNamesImage& source);

    const char16_t* GetProgIdText() const override { return kColumnNamesProgId; }
    const CLSID& GetKindClassId() const override { return CLSID_ColumnNamesImage; }
    const char* GetSourceName() const override { return "ImageColumnNames"; }
    ComPtr<IImage> CloneObject() const override { return CloneAs(*this); }
    void* QueryKindInterface(REFIID riid) override;

private:
    class XColumnNames : public NamesKindPart<IColumnNamesImage, ColumnNames> {
    public:
        using NamesKindPart::NamesKindPart;
        // 0 or 1; any non-zero value is stored as 1.
        STDMETHOD(get_RunTogether)(short* runTogether) override;
        STDMETHOD(put_RunTogether)(short runTogether) override;
        STDMETHOD(AddColumn)(BSTR caption, short* index) override;
    };

    XColumnNames kind_{*this};
};

} // namespace vylimage
