// IcmBase against real DCs: what is drawn is read back and compared with
// the transforms LittleCMS computes for the same profiles.
#include <map>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Almek/IcmBase.h"
#include "Almek/MyException.h"
#include "colour_fixture.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/icm/icm.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/unicode.h"
#include "support/dib_info.h"

using namespace colour_test;

namespace {

// 600 pixels make a 1800-byte row, already a multiple of 4, so surface rows hold no padding.
// TestPixels(600) is 256 grey ramp pixels, 6 saturated pixels and 338 pseudo-random ones.
constexpr int kWidth = 600;
const RECT kFirstRow{0, 0, kWidth, 1};
const RECT kSecondRow{0, 1, kWidth, 2};
// Tests pair GetHandle(i) and the IcmBase intent i with entry i here when building expected
// pixels.
constexpr unsigned kLcmsIntent[4] = {INTENT_PERCEPTUAL, INTENT_RELATIVE_COLORIMETRIC, INTENT_SATURATION,
                                     INTENT_ABSOLUTE_COLORIMETRIC};

// The UTF-16 path goes through UTF-8 to reach std::filesystem.
Bytes FileBytes(const std::u16string& path) { return ReadBytes(std::filesystem::path(WideToUtf8(path))); }

// The answers IcmBase gets, and what it asked.
class FakeTransform : public IcmTransform {
public:
    bool printer = false;
    bool bypass = false;
    // Keyed by IUnknown*; an image without an entry gets a null space, the case of an image that
    // has no space.
    std::map<IUnknown*, HCOLORSPACE> sources;
    HCOLORSPACE defaultSpace = nullptr;
    CString output;
    CString proof;
    IUnknown* failFor = nullptr; // GetSourceSpace raises for this element
    // The counters let tests check whether IcmBase consulted the proof profile or the default
    // space, and how often.
    int proofAsked = 0;
    int defaultAsked = 0;

    bool IsPrinter() override { return printer; }
    bool IsBypassed(IUnknown*) override { return bypass; }
    HCOLORSPACE GetSourceSpace(IUnknown* image) override
    {
        // A null image never matches, even when failFor is null.
        if (image && image == failFor)
            throw CMyException(E_INVALIDARG, nullptr, __FILE__, __LINE__);
        const auto found = sources.find(image);
        return found == sources.end() ? nullptr : found->second;
    }
    CString GetOutputProfile() override { return output; }
    CString GetProofProfile() override
    {
        ++proofAsked;
        return proof;
    }
    HCOLORSPACE GetDefaultSpace() override
    {
        ++defaultAsked;
        return defaultSpace;
    }
};

// The implicit conversion to IUnknown* stores bitmaps in the map under that pointer.
IUnknown* Key(IBitmap* bitmap) { return bitmap; }

// The parts of IImage the tests do not use.
template <class Derived, class Interface>
class ImageStub : public com::Object<Derived, Interface> {
public:
    STDMETHOD(GetId)(GUID*) override { return E_NOTIMPL; }
    STDMETHOD(GetParentFrame)(oztImage::ParentFrame*) override { return E_NOTIMPL; }
    STDMETHOD(SetParentFrame)(const oztImage::ParentFrame*) override { return E_NOTIMPL; }
    STDMETHOD(GetChildFrame)(oztImage::Point*) override { return E_NOTIMPL; }
    STDMETHOD(SetChildFrame)(const oztImage::Point*) override { return E_NOTIMPL; }
    STDMETHOD(GetIntProperty)(int*) override { return E_NOTIMPL; }
    STDMETHOD(SetIntProperty)(int) override { return E_NOTIMPL; }
    STDMETHOD(Render)(IUnknown*, IUnknown*, const ImageDrawContext*, const oztImage::Geometry*, void*, int) override
    {
        return E_NOTIMPL;
    }
    STDMETHOD(Clone)(IImage**) override { return E_NOTIMPL; }
    STDMETHOD(SetTag)(BSTR, VARIANT) override { return E_NOTIMPL; }
    STDMETHOD(GetTag)(BSTR, VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(RemoveTag)(BSTR) override { return E_NOTIMPL; }
    STDMETHOD(ClearTags)() override { return E_NOTIMPL; }
    STDMETHOD(EnumTags)(IEnumString**) override { return E_NOTIMPL; }
};

// Draws its pixels as one row of the DC.
class PictureElement : public ImageStub<PictureElement, IImage> {
public:
    PictureElement(const Bytes& bgr, int row) : m_pixels(bgr), m_row(row) {}

    // Context, geometry and clip are ignored. The row is copied 1:1 to row m_row of the DC, so a
    // colour-managed DC converts it on the way.
    STDMETHOD(Draw)(HDC dc, const ImageDrawContext*, const oztImage::Geometry*, const ImageClipFrame*, int) override
    {
        BITMAPINFO info = Rgb24Info(static_cast<LONG>(m_pixels.size() / 3), 1);
        const int width = info.bmiHeader.biWidth;
        // StretchDIBits returns the number of lines copied, so 0 maps to E_FAIL.
        return StretchDIBits(dc, 0, m_row, width, 1, 0, 0, width, 1, m_pixels.data(), &info, DIB_RGB_COLORS,
                             SRCCOPY)
                   ? S_OK
                   : E_FAIL;
    }

private:
    Bytes m_pixels;
    int m_row;
};

// Draws its children, asking the callback before each one.
class CompositeElement : public ImageStub<CompositeElement, IRenderIcm> {
public:
    explicit CompositeElement(std::vector<ComPtr<IImage>> children) : m_children(std::move(children)) {}

    STDMETHOD(Draw)(HDC dc, const ImageDrawContext* c, const oztImage::Geometry* g, const ImageClipFrame* f,
                    int flags) override
    {
        // Child results are ignored here, unlike in DrawIcm.
        for (auto& child : m_children)
            child->Draw(dc, c, g, f, flags);
        return S_OK;
    }
    STDMETHOD(DrawIcm)(HDC dc, const ImageDrawContext* c, const oztImage::Geometry* g, const ImageClipFrame* f,
                       int flags, oztImage::IRenderIcmCallback* callback) override
    {
        for (auto& child : m_children) {
            // The callback gets a chance to set up the DC for each child; the first failure
            // returns at once, and later children are not drawn.
            const HRESULT hr = callback->PrepareDC(dc, child.Get());
            if (FAILED(hr))
                return hr;
            child->Draw(dc, c, g, f, flags);
        }
        return S_OK;
    }

private:
    std::vector<ComPtr<IImage>> m_children;
};

ComPtr<IImage> Picture(const Bytes& bgr, int row) { return ComPtr<IImage>::Adopt(PictureElement::Create(bgr, row)); }

class IcmBaseTest : public ::testing::Test {
protected:
    // Each test converts into the printer profile unless it sets another output.
    void SetUp() override { transform.output = CString(PrinterProfile()); }

    Bytes Expected(HCOLORSPACE space, unsigned intent, const Bytes* proof = nullptr) const
    {
        // The proof step uses the same intent as the main conversion.
        return Transform(ProfileOfSpace(space), printer, intent, pixels, proof, intent);
    }

    // Members are initialised in declaration order, so pixels exists before bitmap copies it, and
    // the printer profile file exists before it is read.
    Surface surface{kWidth, 3};
    Bytes pixels = TestPixels(kWidth);
    Bytes printer = FileBytes(PrinterProfile());
    ComPtr<IBitmap> bitmap = BitmapOf(pixels);
    FakeTransform transform;
    std::shared_ptr<ColorSpace> srgb = ColorSpace::GetBuiltIn(1);
    std::shared_ptr<ColorSpace> adobe = ColorSpace::GetBuiltIn(2);
};

} // namespace

TEST_F(IcmBaseTest, BitmapIsConvertedFromItsSpaceToTheOutputProfileWithEachIntent)
{
    // A space from a profile file, so the profile path is tested as well as the built-in space.
    auto profileSpace = ColorSpace::CreateFromProfile(std::make_shared<ColorProfile>(ToQByteArray(FileBytes(ProofProfile()))));
    for (const auto& space : {adobe, profileSpace}) {
        for (int intent = 0; intent < 4; ++intent) {
            // A fresh surface each round, so no pixel is left from an earlier intent.
            Surface target(kWidth, 1);
            IcmBase icm(target.dc(), false, true);
            transform.sources[Key(bitmap.Get())] = space->GetHandle(intent);
            ASSERT_EQ(icm.DrawBitmap(transform, bitmap.Get(), &kFirstRow, nullptr, SRCCOPY), S_OK);
            EXPECT_EQ(target.Pixels(0, 0, kWidth), Expected(space->GetHandle(intent), kLcmsIntent[intent]))
                << "intent " << intent;
            // icm is still alive here, so this checks the mode IcmBase sets while it draws.
            EXPECT_EQ(SetICMMode(target.dc(), ICM_QUERY), ICM_ON);
        }
    }
}

TEST_F(IcmBaseTest, PixelsStayUntouchedWithoutColourManagement)
{
    struct Case {
        const char* what;
        bool colorManagement;
        bool printer;
        bool bypass;
        bool hasSource;
    };
    // In each case no conversion may happen: the DC must end up with ICM off and the pixels
    // unchanged.
    const Case cases[] = {
        {"colour management off", false, false, false, true},
        {"bypassed on a printer", true, true, true, true},
        {"bypassed on a display", true, false, true, true},
        {"printer, image without a source space", true, true, false, false},
    };
    for (const Case& c : cases) {
        Surface target(kWidth, 1);
        SetICMMode(target.dc(), ICM_ON); // whatever the DC did before
        IcmBase icm(target.dc(), false, c.colorManagement);
        transform.printer = c.printer;
        transform.bypass = c.bypass;
        transform.sources.clear();
        if (c.hasSource)
            transform.sources[Key(bitmap.Get())] = adobe->GetHandle(0);
        ASSERT_EQ(icm.DrawBitmap(transform, bitmap.Get(), &kFirstRow, nullptr, SRCCOPY), S_OK) << c.what;
        EXPECT_EQ(target.Pixels(0, 0, kWidth), pixels) << c.what;
        EXPECT_EQ(SetICMMode(target.dc(), ICM_QUERY), ICM_OFF) << c.what;
    }
}

TEST_F(IcmBaseTest, DisplayUsesTheDefaultSpaceAndNoProofForImagesWithoutASpace)
{
    IcmBase icm(surface.dc(), true, true);
    transform.defaultSpace = srgb->GetHandle(0);
    transform.proof = CString(ProofProfile());
    ASSERT_EQ(icm.DrawBitmap(transform, bitmap.Get(), &kFirstRow, nullptr, SRCCOPY), S_OK);
    // The default space is asked exactly once, and no proof appears in the expected pixels even
    // though a proof profile is set.
    EXPECT_EQ(transform.defaultAsked, 1);
    EXPECT_EQ(surface.Pixels(0, 0, kWidth), Expected(srgb->GetHandle(0), INTENT_PERCEPTUAL));
}

TEST_F(IcmBaseTest, DisplaySimulatesTheProofTarget)
{
    const Bytes proof = FileBytes(ProofProfile());
    IcmBase icm(surface.dc(), true, true);
    transform.sources[Key(bitmap.Get())] = adobe->GetHandle(1);
    transform.proof = CString(ProofProfile());
    ASSERT_EQ(icm.DrawBitmap(transform, bitmap.Get(), &kFirstRow, nullptr, SRCCOPY), S_OK);
    const Bytes proofed = Expected(adobe->GetHandle(1), INTENT_RELATIVE_COLORIMETRIC, &proof);
    EXPECT_EQ(surface.Pixels(0, 0, kWidth), proofed);
    // The proofed pixels must differ from plain ones; otherwise the first comparison could pass
    // with proofing missing.
    EXPECT_NE(proofed, Expected(adobe->GetHandle(1), INTENT_RELATIVE_COLORIMETRIC)) << "proofing shows";

    // A second proof profile does not replace the first.
    transform.proof = CString(PrinterProfile());
    ASSERT_EQ(icm.DrawBitmap(transform, bitmap.Get(), &kSecondRow, nullptr, SRCCOPY), S_OK);
    // The second row still matches pixels proofed with the first profile.
    EXPECT_EQ(surface.Pixels(0, 1, kWidth), proofed);
}

TEST_F(IcmBaseTest, PrinterIsNeverProofed)
{
    IcmBase icm(surface.dc(), true, true);
    transform.printer = true;
    transform.sources[Key(bitmap.Get())] = adobe->GetHandle(0);
    transform.proof = CString(ProofProfile());
    ASSERT_EQ(icm.DrawBitmap(transform, bitmap.Get(), &kFirstRow, nullptr, SRCCOPY), S_OK);
    // Zero means GetProofProfile was never called for a printer.
    EXPECT_EQ(transform.proofAsked, 0);
    EXPECT_EQ(surface.Pixels(0, 0, kWidth), Expected(adobe->GetHandle(0), INTENT_PERCEPTUAL));
}

TEST_F(IcmBaseTest, DestructionRestoresTheContext)
{
    // The DC gets a colour space, an ICM profile and, in turn, each ICM mode before IcmBase
    // touches it.
    auto former = ColorSpace::GetBuiltIn(5);
    HDC dc = surface.dc();
    ASSERT_NE(SetColorSpace(dc, former->GetHandle(1)), nullptr);
    std::u16string proofName = ProofProfile();
    ASSERT_TRUE(SetICMProfileW(dc, proofName.data()));
    for (int mode : {ICM_ON, ICM_OFF}) {
        ASSERT_TRUE(SetICMMode(dc, mode));
        {
            IcmBase icm(dc, true, true);
            transform.sources[Key(bitmap.Get())] = adobe->GetHandle(0);
            transform.proof = CString(ProofProfile());
            ASSERT_EQ(icm.DrawBitmap(transform, bitmap.Get(), &kFirstRow, nullptr, SRCCOPY), S_OK);
        }
        // After destruction the mode, colour space and profile name are all back to what they were
        // before.
        EXPECT_EQ(SetICMMode(dc, ICM_QUERY), mode);
        EXPECT_EQ(GetColorSpace(dc), former->GetHandle(1));
        CString profile;
        ASSERT_TRUE(GetICMProfileName(dc, profile));
        EXPECT_EQ(profile.str(), proofName);
    }
    // Proofing ended with it: the restored state converts plainly.
    ASSERT_TRUE(SetICMMode(dc, ICM_ON));
    // Drawing through GDI alone now converts from the restored space to the restored profile, with
    // no proof step.
    ASSERT_EQ(bitmap->Draw(dc, &kSecondRow, nullptr, SRCCOPY), S_OK);
    EXPECT_EQ(surface.Pixels(0, 1, kWidth), Transform(ProfileOfSpace(former->GetHandle(1)), FileBytes(proofName),
                                                      INTENT_RELATIVE_COLORIMETRIC, pixels));
}

TEST_F(IcmBaseTest, Failures)
{
    // A null DC makes both draw paths return E_FAIL.
    IcmBase none(nullptr, false, true);
    EXPECT_EQ(none.DrawBitmap(transform, bitmap.Get(), &kFirstRow, nullptr, SRCCOPY), E_FAIL);
    EXPECT_EQ(none.DrawImage(transform, Picture(pixels, 0).Get(), nullptr, nullptr, nullptr, 0), E_FAIL);

    IcmBase icm(surface.dc(), false, true);
    transform.sources[Key(bitmap.Get())] = adobe->GetHandle(0);
    transform.output = CString(Utf8ToWide((ColorFolder() / "missing.icc").string()));
    EXPECT_EQ(icm.DrawBitmap(transform, bitmap.Get(), &kFirstRow, nullptr, SRCCOPY),
              HRESULT_FROM_WIN32(ERROR_PROFILE_NOT_FOUND));
    // The surface stays all 0xFF, so the failed draw left no partial row.
    EXPECT_EQ(surface.Pixels(0, 0, kWidth), Bytes(kWidth * 3, 0xFF)) << "nothing drawn";

    // A colour space handle that is gone.
    transform.output = CString(PrinterProfile());
    // GetBuiltIn returns a temporary shared_ptr that is released at the end of this statement, and
    // only its handle is kept.
    HCOLORSPACE stale = ColorSpace::GetBuiltIn(4)->GetHandle(0);
    transform.sources[Key(bitmap.Get())] = stale;
    EXPECT_EQ(icm.DrawBitmap(transform, bitmap.Get(), &kFirstRow, nullptr, SRCCOPY), E_FAIL);
}

TEST_F(IcmBaseTest, ElementWiseDrawingPreparesEachElementForItsOwnSpace)
{
    ComPtr<IImage> first = Picture(pixels, 0);
    ComPtr<IImage> second = Picture(pixels, 1);
    // Two children on rows 0 and 1 with different source spaces; each row must match a conversion
    // from its own space.
    ComPtr<IImage> composite = ComPtr<IImage>::Adopt(CompositeElement::Create(std::vector{first, second}));
    transform.sources[first.Get()] = srgb->GetHandle(0);
    transform.sources[second.Get()] = adobe->GetHandle(0);

    IcmBase icm(surface.dc(), false, true);
    ASSERT_EQ(icm.DrawImage(transform, composite.Get(), nullptr, nullptr, nullptr, 0), S_OK);
    EXPECT_EQ(surface.Pixels(0, 0, kWidth), Expected(srgb->GetHandle(0), INTENT_PERCEPTUAL));
    EXPECT_EQ(surface.Pixels(0, 1, kWidth), Expected(adobe->GetHandle(0), INTENT_PERCEPTUAL));

    // Outside an element-wise draw there is no transform to ask.
    EXPECT_EQ(icm.PrepareDC(surface.dc(), first.Get()), E_UNEXPECTED);
}

TEST_F(IcmBaseTest, AFailingElementStopsTheDrawWithItsErrorInformation)
{
    ComPtr<IImage> first = Picture(pixels, 0);
    ComPtr<IImage> second = Picture(pixels, 1);
    ComPtr<IImage> composite = ComPtr<IImage>::Adopt(CompositeElement::Create(std::vector{first, second}));
    transform.sources[first.Get()] = srgb->GetHandle(0);
    transform.failFor = second.Get();
    // Clearing the thread's error info means any object read below was set by this draw.
    SetErrorInfo(0, nullptr);

    IcmBase icm(surface.dc(), false, true);
    // The E_INVALIDARG thrown in GetSourceSpace comes back through PrepareDC and DrawIcm
    // unchanged.
    EXPECT_EQ(icm.DrawImage(transform, composite.Get(), nullptr, nullptr, nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(surface.Pixels(0, 0, kWidth), Expected(srgb->GetHandle(0), INTENT_PERCEPTUAL));
    EXPECT_EQ(surface.Pixels(0, 1, kWidth), Bytes(kWidth * 3, 0xFF)) << "the failing element is not drawn";

    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    BSTR description = nullptr;
    ASSERT_EQ(info->GetDescription(&description), S_OK);
    const std::u16string text(description, SysStringLen(description));
    SysFreeString(description);
    // The description names the file where the exception was thrown, so it was built from
    // CMyException's __FILE__ and __LINE__.
    EXPECT_NE(text.find(u"icm_base_test.cpp("), std::u16string::npos);
}

TEST_F(IcmBaseTest, WholeElementWithoutElementWiseDrawing)
{
    ComPtr<IImage> picture = Picture(pixels, 0);
    // Handle 2 pairs with kLcmsIntent[2], saturation, in the expectation below.
    transform.sources[picture.Get()] = adobe->GetHandle(2);
    {
        IcmBase icm(surface.dc(), false, true);
        ASSERT_EQ(icm.DrawImage(transform, picture.Get(), nullptr, nullptr, nullptr, 0), S_OK);
        EXPECT_EQ(surface.Pixels(0, 0, kWidth), Expected(adobe->GetHandle(2), INTENT_SATURATION));
    }
    ComPtr<IImage> plain = Picture(pixels, 1);
    // The first IcmBase is destroyed before this one takes the same DC; with colour management
    // off, row 1 stays unconverted.
    IcmBase off(surface.dc(), false, false);
    ASSERT_EQ(off.DrawImage(transform, plain.Get(), nullptr, nullptr, nullptr, 0), S_OK);
    EXPECT_EQ(surface.Pixels(0, 1, kWidth), pixels);
}

TEST(NeutralProfile, MadeOnceAndKeptForTheProcess)
{
    std::vector<std::u16string> names(6);
    std::vector<std::thread> threads;
    // Six threads call GetFileName at once, and each writes only its own slot, so no lock is
    // needed; all six must get the same name.
    for (size_t i = 0; i < names.size(); ++i)
        threads.emplace_back([&, i] { names[i] = NeutralProfile::GetFileName().str(); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& name : names)
        EXPECT_EQ(name, names[0]);

    const std::filesystem::path path = WideToUtf8(names[0]);
    EXPECT_EQ(path.parent_path(), TempFolder());
    // rfind starting at 0 matches only at the start, so this checks the file name begins with ICM.
    EXPECT_EQ(path.filename().string().rfind("ICM", 0), 0u);
    const Bytes bytes = ReadBytes(path);
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    ASSERT_NE(profile, nullptr);
    // Each colorant must be close to X = Y = Z = 1.
    for (cmsTagSignature colorant : {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag}) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, colorant));
        ASSERT_NE(xyz, nullptr);
        EXPECT_NEAR(xyz->X, 1.0, 1e-4);
        EXPECT_NEAR(xyz->Y, 1.0, 1e-4);
        EXPECT_NEAR(xyz->Z, 1.0, 1e-4);
    }
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, cmsSigRedTRCTag));
    ASSERT_NE(curve, nullptr);
    // Sampled within 0.01, the red curve must be linear, a gamma near 1.
    EXPECT_NEAR(cmsEstimateGamma(curve, 0.01), 1.0, 0.01);
    cmsCloseProfile(profile);
}
