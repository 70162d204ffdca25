// The ids in the headers against their published text forms.
#include <gtest/gtest.h>

#include "oztImage/Bitmap.h"
#include "oztImage/BitmapFile.h"
#include "oztImage/BitmapImage.h"
#include "oztImage/DisplayList.h"
#include "oztImage/Image.h"
#include "oztImage/ImageCollection.h"
#include "oztImage/ImageEffect.h"
#include "oztImage/ImageEffectible.h"
#include "oztImage/ImagePersistStream.h"
#include "oztImage/LayoutImage.h"
#include "oztImage/Lut.h"
#include "oztImage/RenderIcm.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/guid_text.h"

// Each interface and class id a header declares is compared with its braced text form as parsed by
// com::ParseGuid, so a wrong byte in a header's GUID shows up as a mismatch labelled with its case
// name.
TEST(InterfaceIds, MatchTheirTexts)
{
    // name only labels failures; id is the value the header defines, and text is the form that
    // value must equal once parsed.
    struct Case {
        const char* name;
        GUID id;
        const char16_t* text;
    } cases[] = {
        {"IImage", IImage::iid, u"{305D0C51-B6B2-11D0-B5D8-A0332E90214F}"},
        {"IImageEvents", IImageEvents::iid, u"{305D0C55-B6B2-11D0-B5D8-A0332E90214F}"},
        {"IImageFlags", IImageFlags::iid, u"{C0D9744E-EA8F-421F-8EFE-9223948BEFB0}"},
        {"IImagePersistStream", IImagePersistStream::iid, u"{305D0C61-B6B2-11D0-B5D8-A0332E90214F}"},
        {"IImageEffectible", IImageEffectible::iid, u"{9442E5F2-35E9-11D4-921C-0080C8D812CE}"},
        {"IImageEffect", IImageEffect::iid, u"{005B6F6A-F7B6-4DCC-9956-C3A2C29EED50}"},
        {"IImageCollection", IImageCollection::iid, u"{305D0CA7-B6B2-11D0-B5D8-A0332E90214F}"},
        {"IDisplayList", IDisplayList::iid, u"{305D0C97-B6B2-11D0-B5D8-A0332E90214F}"},
        {"IRenderItem", IRenderItem::iid, u"{305D0C9B-B6B2-11D0-B5D8-A0332E90214F}"},
        {"IBitmap", IBitmap::iid, u"{A572BAD3-E936-11D0-B5D8-A0332E90214F}"},
        {"IBitmapEvents", oztImage::IBitmapEvents::iid, u"{A572BACF-E936-11D0-B5D8-A0332E90214F}"},
        {"IBitmapFile", IBitmapFile::iid, u"{A572BAC3-E936-11D0-B5D8-A0332E90214F}"},
        {"IBitmapImage", IBitmapImage::iid, u"{305D0C87-B6B2-11D0-B5D8-A0332E90214F}"},
        {"IImageAccessEvents", oztImage::IImageAccessEvents::iid, u"{51B1F5B0-1A78-11D4-920D-0080C8D812CE}"},
        {"ILayoutImage", ILayoutImage::iid, u"{305D0C53-B6B2-11D0-B5D8-A0332E90214F}"},
        {"IImageItem", IImageItem::iid, u"{305D0C52-B6B2-11D0-B5D8-A0332E90214F}"},
        {"ILut", ILut::iid, u"{12B65E11-171C-11D3-BD0F-0080C8E4AFC3}"},
        {"IImageLut", IImageLut::iid, u"{916CFD00-2A0A-11D3-BD11-00608C84C060}"},
        {"IImageSharpen", IImageSharpen::iid, u"{916CFD01-2A0A-11D3-BD11-00608C84C060}"},
        {"IImageWriter", IImageWriter::iid, u"{916CFD04-2A0A-11D3-BD11-00608C84C060}"},
        {"IBitmapResolution", IBitmapResolution::iid, u"{E947D97C-DC72-4597-B79C-3B9740F7F470}"},
        {"IRenderIcm", IRenderIcm::iid, u"{B76EA64E-9725-4FBB-BDD9-095B4C0E9BD6}"},
        {"ImageCollection", oztImage::CLSID_ImageCollection, u"{305D0CA6-B6B2-11D0-B5D8-A0332E90214F}"},
        {"DisplayList", oztImage::CLSID_DisplayList, u"{305D0C96-B6B2-11D0-B5D8-A0332E90214F}"},
        {"RenderItem", oztImage::CLSID_RenderItem, u"{305D0C9A-B6B2-11D0-B5D8-A0332E90214F}"},
        {"BitmapImage", oztImage::CLSID_BitmapImage, u"{305D0C86-B6B2-11D0-B5D8-A0332E90214F}"},
        {"LayoutImage", oztImage::CLSID_LayoutImage, u"{305D0C8E-B6B2-11D0-B5D8-A0332E90214F}"},
        {"LensImage", oztImage::CLSID_LensImage, u"{305D0C82-B6B2-11D0-B5D8-A0332E90214F}"},
        {"BitmapObject", oztImage::CLSID_BitmapObject, u"{A572BAD2-E936-11D0-B5D8-A0332E90214F}"},
        {"BitmapFile", oztImage::CLSID_BitmapFile, u"{A572BAC2-E936-11D0-B5D8-A0332E90214F}"},
        {"LutObject", oztImage::CLSID_LutObject, u"{12B65E10-171C-11D3-BD0F-0080C8E4AFC3}"},
    };
    // An ASSERT failure inside the loop returns from the whole test, so a text that does not parse
    // stops the remaining cases instead of comparing against a zeroed GUID.
    for (const Case& c : cases) {
        // Value-initialised, so the comparison below only ever sees what ParseGuid wrote after it
        // reported success.
        GUID expected{};
        ASSERT_TRUE(com::ParseGuid(c.text, expected)) << c.name;
        // EXPECT rather than ASSERT: a wrong id is reported and the loop goes on, so a single run
        // lists every id that differs from its text.
        EXPECT_EQ(c.id, expected) << c.name;
    }
}
