// The server's registration, exports and unloading.
#include <dlfcn.h>

#include "ImageCoreFixture.h"
#include "oztImage/Lut.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/class_factory.h"
#include "platform/com/connection_point.h"
#include "platform/com/persist.h"
#include "platform/com/guid_text.h"
#include "platform/com/progid.h"
#include "platform/registry/reg_key.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/unicode.h"

TEST_F(ImageCoreTest, RegistrationNamesTheLibraryAndProgIds)
{
    struct Case {
        CLSID clsid;
        const char16_t* progId;
    } cases[] = {
        {oztImage::CLSID_BitmapObject, u"ImageCore.BitmapObject"},
        {oztImage::CLSID_BitmapFile, u"ImageCore.BitmapFile"},
        {oztImage::CLSID_LutObject, u"ImageCore.LutObject"},
    };
    char real[PATH_MAX];
    // realpath gives the canonical path with links and relative parts resolved, and the registry
    // value must match it exactly.
    ASSERT_NE(::realpath(IMAGECORE_LIBRARY_PATH, real), nullptr);
    for (const Case& c : cases) {
        CRegKey server;
        ASSERT_EQ(server.Open(HKEY_CLASSES_ROOT, (u"CLSID\\" + com::GuidToString(c.clsid) + u"\\InprocServer32").c_str(),
                              KEY_READ),
                  ERROR_SUCCESS);
        std::u16string path, model;
        // The default value of InprocServer32 names the library file.
        ASSERT_EQ(server.QueryStringValue(nullptr, path), ERROR_SUCCESS);
        EXPECT_EQ(WideToUtf8(path), real);
        ASSERT_EQ(server.QueryStringValue(u"ThreadingModel", model), ERROR_SUCCESS);
        EXPECT_EQ(model, u"Apartment");
        CLSID found{};
        ASSERT_EQ(CLSIDFromProgID(c.progId, &found), S_OK);
        EXPECT_EQ(found, c.clsid);
    }

    // DllUnregisterServer is called straight from the library the fixture loaded.
    auto unregister = reinterpret_cast<HRESULT (*)()>(::dlsym(library_, "DllUnregisterServer"));
    ASSERT_EQ(unregister(), S_OK);
    CLSID found{};
    // Once unregistered, the ProgId lookup fails with CO_E_CLASSSTRING and creation fails with
    // REGDB_E_CLASSNOTREG.
    EXPECT_EQ(CLSIDFromProgID(u"ImageCore.BitmapObject", &found), CO_E_CLASSSTRING);
    ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(oztImage::CLSID_BitmapObject, nullptr, 0x17, IID_IUnknown, object.AsVoid()),
              REGDB_E_CLASSNOTREG);
    // Unregistering what is gone is no error.
    EXPECT_EQ(unregister(), S_OK);
}

TEST_F(ImageCoreTest, ExportsServeOnlyTheirClassesAndCountObjects)
{
    auto getClassObject =
        reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(::dlsym(library_, "DllGetClassObject"));
    auto canUnload = reinterpret_cast<HRESULT (*)()>(::dlsym(library_, "DllCanUnloadNow"));
    ASSERT_NE(getClassObject, nullptr);
    ASSERT_NE(canUnload, nullptr);

    ComPtr<IClassFactory> factory;
    const CLSID foreign{0x1234ABCD, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
    // A class id the library does not serve is refused, and refusing it leaves nothing alive, so
    // unloading is still allowed.
    EXPECT_EQ(getClassObject(foreign, IID_IClassFactory, factory.AsVoid()), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(canUnload(), S_OK);
    ASSERT_EQ(getClassObject(oztImage::CLSID_LutObject, IID_IClassFactory, factory.AsVoid()), S_OK);
    // A factory that is held keeps the library loaded.
    EXPECT_EQ(canUnload(), S_FALSE);
    ComPtr<ILut> lut;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ILut, lut.AsVoid()), S_OK);
    ComPtr<IUnknown> outer, aggregate;
    // The factory's own IUnknown is used only as a non-null outer object, to show that aggregation
    // is refused.
    ASSERT_EQ(factory.QueryInterface(outer), S_OK);
    EXPECT_EQ(factory->CreateInstance(outer.Get(), IID_IUnknown, aggregate.AsVoid()), CLASS_E_NOAGGREGATION);
    outer.Reset();
    factory.Reset();
    // With the factory released, the ILut alone keeps the library loaded, so live objects are
    // counted as well as factories.
    EXPECT_EQ(canUnload(), S_FALSE);
    lut.Reset();
    EXPECT_EQ(canUnload(), S_OK);
}

TEST_F(ImageCoreTest, ObjectsAnswerTheirInterfaces)
{
    ComPtr<IBitmap> bitmap = Create<IBitmap>(oztImage::CLSID_BitmapObject);
    const IID bitmapInterfaces[] = {IID_IBitmap, IID_IImageSharpen, IID_IImageWriter, IID_IBitmapResolution,
                                    IID_IImageLut, IID_IPersistStream, IID_IConnectionPointContainer};
    for (const IID& iid : bitmapInterfaces) {
        ComPtr<IUnknown> answer;
        EXPECT_EQ(bitmap->QueryInterface(iid, answer.AsVoid()), S_OK) << WideToUtf8(com::GuidToString(iid));
    }
    ComPtr<ILut> lut = Create<ILut>(oztImage::CLSID_LutObject);
    ComPtr<IImageLut> notALutUser;
    // LutObject does not answer IImageLut, though the bitmap does.
    EXPECT_EQ(lut.QueryInterface(notALutUser), E_NOINTERFACE);
}
