/*
 * Prepares each test: COM on the thread, the image runtime loaded from its library, and class
 * factories for the test kind and both test effects registered with COM, so that creation by class
 * id finds them. TearDown revokes the registrations, releases the runtime and then uninitialises
 * COM.
 */
#include "VylImageFixture.h"

#include "platform/com/activation.h"
#include "platform/com/class_factory.h"
#include "support/saved_image.h"
#include "vylimage/src/ImageFromBytes.h"

void VylImageTest::SetUp()
{
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    runtime_ = std::make_unique<jobwriter::ImageRuntime>(IMAGECORE_LIBRARY_PATH);
    const struct {
        const CLSID* clsid;
        com::ClassFactory::CreateFunction create;
    } classes[] = {
        {&kTestKindClass, CTestKindImage::CreateObject},
        {&kShadowClass, ShadowEffect::CreateObject},
        {&kNotAnEffectClass, NotAnEffect::CreateObject},
    };
    for (const auto& c : classes) {
        ComPtr<IUnknown> factory;
        // Any failed creation or registration stops SetUp at once; classes registered before it
        // are still revoked in TearDown.
        ASSERT_EQ(com::ClassFactory::CreateFactory(c.create, nullptr, IID_IUnknown, factory.AsVoid()), S_OK);
        DWORD cookie = 0;
        ASSERT_EQ(CoRegisterClassObject(*c.clsid, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
                  S_OK);
        cookies_.push_back(cookie);
    }
    // Clears records left by earlier tests, since the log and counter live for the whole process.
    Shadows() = ShadowLog{};
    NotAnEffect::Runs() = 0;
}

void VylImageTest::TearDown()
{
    for (DWORD cookie : cookies_)
        CoRevokeClassObject(cookie);
    // The runtime is released while COM is still initialised.
    runtime_.reset();
    CoUninitialize();
}

ComPtr<IImage> VylImageTest::NewImage()
{
    return Create<IImage>(kTestKindClass);
}

std::vector<BYTE> VylImageTest::Saved(IUnknown* image, bool clearDirty)
{
    return SavedImageRecord(image, clearDirty);
}

HRESULT VylImageTest::Load(IUnknown* image, const std::vector<BYTE>& record)
{
    return vylimage::LoadImageFromBytes(image, record);
}

ComPtr<IImageEffect> VylImageTest::NewShadow(const char16_t* settings)
{
    ComPtr<ShadowEffect> shadow = ComPtr<ShadowEffect>::Adopt(ShadowEffect::Create());
    shadow->settings = settings;
    return ComPtr<IImageEffect>(shadow.Get());
}
