/*
 * Backs the colour-management tests with a COM image element whose answers each test sets, ICC
 * profiles built in memory with LittleCMS, and jobs over a temporary path. FakeElement answers
 * QueryInterface and GetTag from an ElementSetup and remembers the last tag name it was asked for,
 * which LastTagName reads back. The ColourFolders environment is registered when the program
 * starts, so its folders are in place before any test runs.
 */
#include "icm_fixture.h"

#include <lcms2.h>

#include <atomic>

#include <gtest/gtest.h>

#include "oztImage/BitmapImage.h"
#include "oztImage/Image.h"
#include "support/colour_folders.h"
#include "tazu/foundation/ImageSource.h"

namespace icm_test {
namespace {

// The pointer is kept only so that the registration runs during static initialisation; gtest owns
// the environment.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ColourFolders);

} // namespace

class FakeElement final : public IImage, public IBitmapImage {
public:
    explicit FakeElement(const ElementSetup& setup) : setup_(setup) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        *object = nullptr;
        HRESULT hr = E_NOINTERFACE;
        // IUnknown always succeeds; IImage and IBitmapImage give whatever result the setup chose,
        // and any other interface is refused.
        if (riid == IID_IUnknown) {
            *object = static_cast<IImage*>(this);
            hr = S_OK;
        } else if (riid == IID_IImage) {
            hr = setup_.image;
            if (SUCCEEDED(hr))
                *object = static_cast<IImage*>(this);
        } else if (riid == IID_IBitmapImage) {
            hr = setup_.bitmapImage;
            if (SUCCEEDED(hr))
                *object = static_cast<IBitmapImage*>(this);
        }
        // A reference is added only when an interface is handed out.
        if (*object)
            AddRef();
        return hr;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetTag(BSTR name, VARIANT* value) override
    {
        // The name is recorded before any failure is returned, so a test can check which tag was
        // asked for even when GetTag fails.
        lastTagName_ = name ? std::u16string(name) : std::u16string();
        if (FAILED(setup_.getTag))
            return setup_.getTag;
        // value must be an initialised VARIANT, because VariantCopy clears its destination first.
        return VariantCopy(value, &setup_.tag);
    }

    const std::u16string& LastTagName() const { return lastTagName_; }

    // Not asked for by the code under test.
    HRESULT STDMETHODCALLTYPE GetId(GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetParentFrame(oztImage::ParentFrame*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetParentFrame(const oztImage::ParentFrame*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChildFrame(oztImage::Point*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetChildFrame(const oztImage::Point*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIntProperty(int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetIntProperty(int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Render(IUnknown*, IUnknown*, const ImageDrawContext*, const oztImage::Geometry*, void*,
                                     int) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Draw(HDC, const ImageDrawContext*, const oztImage::Geometry*, const ImageClipFrame*,
                                   int) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Clone(IImage**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTag(BSTR, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RemoveTag(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ClearTags() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumTags(IEnumString**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved3() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetBitmap(IBitmap*) override { return E_NOTIMPL; }

private:
    // Private, so the object can only go away through Release.
    ~FakeElement() = default;

    // Starts at 1 because MakeElement adopts this first reference instead of adding another.
    std::atomic<ULONG> refs_{1};
    ElementSetup setup_;
    std::u16string lastTagName_;
};

std::filesystem::path TempFolder() { return ColourFolders::Temp(); }

size_t ProfileFileCount() { return ColourFolders::ProfileFiles().size(); }

Bytes RgbProfile(const std::string& description)
{
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    // The profile holds its own copy of the curve, so the curve can be freed before the profile is
    // saved.
    cmsFreeToneCurve(curve);
    // Version 2 keeps 'desc' a textDescriptionType, whose text the profile
    // reader takes.
    cmsSetProfileVersion(profile, 2.1);
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description.c_str());
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    cmsUInt32Number size = 0;
    // The first call passes no buffer and only reports the size; the second call writes into a
    // buffer of that size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

ComPtr<IUnknown> MakeElement(const ElementSetup& setup)
{
    return ComPtr<IUnknown>::Adopt(static_cast<IImage*>(new FakeElement(setup)));
}

ComPtr<IUnknown> TaggedElement(LONG key)
{
    ElementSetup setup;
    setup.tag = _variant_t(static_cast<long>(key));
    return MakeElement(setup);
}

ComPtr<IUnknown> PlainElement()
{
    ElementSetup setup;
    setup.bitmapImage = E_NOINTERFACE;
    // A nonzero tag, so a caller that read it despite the refused IBitmapImage would see key 7.
    setup.tag = _variant_t(7L);
    return MakeElement(setup);
}

std::u16string LastTagName(IUnknown* element)
{
    // Valid only for elements made here: the IUnknown they hand out is the IImage base of a
    // FakeElement.
    return static_cast<FakeElement*>(static_cast<IImage*>(element))->LastTagName();
}

std::shared_ptr<CImageSource> Job(const IcmTable* table)
{
    const std::string path = (TempFolder() / "@job.kpj").string();
    auto job = std::make_shared<CImageSource>(std::u16string(path.begin(), path.end()).c_str());
    if (table)
        job->SetIcmTable(std::make_unique<IcmTable>(*table));
    return job;
}

} // namespace icm_test
