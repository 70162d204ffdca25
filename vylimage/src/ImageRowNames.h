// COztRowNamesImage: groups of names shown as rows, each caption in a
// caption column at the left and its names running to the right, fitted
// into the image's frame (RowNames.h), with the kind interface
// IRowNamesImage.
#pragma once

#include "vylimage/src/ImageClassIds.h"
#include "vylimage/src/NamesImage.h"
#include "vylimage/src/NamesImageInterfaces.h"
#include "vylimage/src/RowNames.h"

namespace vylimage {

class COztRowNamesImage : public COztNamesImage<RowNames> {
public:
    COztRowNamesImage() = default;
    COztRowNamesImage(const COztRowNamesImage& source);

    const char16_t* GetProgIdText() const override { return kRowNamesProgId; }
    const CLSID& GetKindClassId() const override { return CLSID_RowNamesImage; }
    const char* GetSourceName() const override { return "ImageRowNames"; }
    ComPtr<IImage> CloneObject() const override { return CloneAs(*this); }
    void* QueryKindInterface(REFIID riid) override;

private:
    class XRowNames : public NamesKindPart<IRowNamesImage, RowNames> {
    public:
        using NamesKindPart::NamesKindPart;
        STDMETHOD(get_NamesAlignment)(int* alignment) override;
        STDMETHOD(put_NamesAlignment)(int alignment) override;
        // Any 16-bit value, stored and read back as it is; rows always
        // share lines.
        STDMETHOD(get_RunTogether)(short* runTogether) override;
        STDMETHOD(put_RunTogether)(short runTogether) override;
        STDMETHOD(AddRow)(BSTR caption, short* index) override;
    };

    XRowNames kind_{*this};
};

} // namespace vylimage
