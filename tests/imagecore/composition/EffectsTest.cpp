// The host side of image effects: the list an element keeps, the calls
// before and after the element is drawn with its coverage mask, and the
// effects stored with the element by class id and settings.
#include <functional>
#include <string>

#include "TwoLensPage.h"
#include "oztImage/ImageEffect.h"
#include "oztImage/ImageEffectible.h"
#include "oztImage/ImageFlags.h"
#include "oztImage/ImagePersistStream.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/activation.h"
#include "platform/com/class_factory.h"
#include "platform/com/memory_stream.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/drawing_objects.h"

namespace {

using oztImage::Geometry;
using oztImage::Units;

// {5E1F0C3A-9B7D-4E21-8C55-0D6A4F2B9E17}
constexpr CLSID kShadowClass{0x5E1F0C3A, 0x9B7D, 0x4E21, {0x8C, 0x55, 0x0D, 0x6A, 0x4F, 0x2B, 0x9E, 0x17}};

// The shadow grey is a single Bgr value, so the tests can compare surface pixels against it
// directly.
const Bgr kShadow = Colour(90, 90, 90);

// A test effect: before the element it paints a grey shadow offset by ten
// pixels, and it records what it was given.
class ShadowEffect final : public com::Object<ShadowEffect, IImageEffect> {
public:
    // Has the shape a class factory's creation function takes, so the storage test can register
    // this class and let a loading element build it again from kShadowClass.
    static HRESULT CreateObject(REFIID riid, void** object) { return CreateInstance(riid, object); }

    // The element stores this class id with the effect, and a load looks the same id up to create
    // the effect again.
    STDMETHOD(GetClassID)(CLSID* clsid) override
    {
        *clsid = kShadowClass;
        return S_OK;
    }
    STDMETHOD(BeforeDraw)(HDC dc, const ImageDrawContext*, const RECT* bounds, float rotation, void*,
                          IBitmap* mask, int) override
    {
        calls += "before ";
        // The bounds, the rotation and the mask readings are kept so the tests can check what the
        // host passed in.
        lastBounds = *bounds;
        lastRotation = rotation;
        ReadMask(mask);
        // Bgr holds blue first, so its channels go to RGB in reverse order.
        HBRUSH brush = CreateSolidBrush(RGB(kShadow[2], kShadow[1], kShadow[0]));
        // With the tests' bounds of 30..70 on each axis the shadow covers 40..80, so (75, 75)
        // shows only shadow and (60, 50) shows it where the clip removed the element.
        RECT shadow{bounds->left + 10, bounds->top + 10, bounds->right + 10, bounds->bottom + 10};
        FillRect(dc, &shadow, brush);
        DeleteObject(brush);
        return S_OK;
    }
    STDMETHOD(AfterDraw)(HDC dc, const ImageDrawContext*, const RECT* bounds, float, void*, IBitmap*, int) override
    {
        calls += "after ";
        // The element is drawn by now.
        centreAfter = GetPixel(dc, (bounds->left + bounds->right) / 2 - 5, (bounds->top + bounds->bottom) / 2);
        return S_OK;
    }
    STDMETHOD(Reserved6)() override { return E_NOTIMPL; }
    STDMETHOD(GetSettings)(BSTR* text) override
    {
        *text = SysAllocStringLen(settings.data(), static_cast<UINT>(settings.size()));
        return S_OK;
    }
    STDMETHOD(SetSettings)(BSTR text) override
    {
        // A null BSTR is stored as an empty string.
        settings = text ? std::u16string(text) : std::u16string();
        return S_OK;
    }

    // Reads two mask bytes on the middle row, a quarter and three quarters across. Rows are taken
    // bottom-up (height - 1 - y), three bytes to a pixel, reading each pixel's first byte. For the
    // 40-pixel mask these are columns 10 and 30, which lie at device x 40 and 60, either side of
    // the clip edge at 50.
    void ReadMask(IBitmap* mask)
    {
        LONG width = 0, height = 0, stride = 0;
        const BYTE* bits = nullptr;
        mask->GetWidth(&width);
        mask->GetHeight(&height);
        mask->GetStride(&stride);
        mask->GetBits(&bits);
        maskWidth = width;
        const auto at = [&](LONG x, LONG y) { return bits[(height - 1 - y) * stride + 3 * x]; };
        maskLeft = at(width / 4, height / 2);
        maskRight = at(3 * width / 4, height / 2);
    }

    std::string calls;
    RECT lastBounds{};
    // The negative starting values show that BeforeDraw never ran.
    float lastRotation = -1;
    LONG maskWidth = 0;
    int maskLeft = -1;
    int maskRight = -1;
    COLORREF centreAfter = 0;
    std::u16string settings;
};

// Each test starts with a new 10 x 10 blue bitmap element that has no effects, and one
// ShadowEffect that is not yet attached.
class EffectsTest : public CompositionTest {
protected:
    void SetUp() override
    {
        CompositionTest::SetUp();
        element_ = Create<IBitmapImage>(oztImage::CLSID_BitmapImage);
        ASSERT_EQ(element_->SetBitmap(FlatBitmap(10, 10, Colour(0, 0, 255))), S_OK);
        // image_ and effects_ are further interfaces of the same element, so an effect added
        // through effects_ is called when image_ draws.
        image_ = ComPtr<IImage>(ComQIPtr<IImage>(element_));
        effects_ = ComPtr<IImageEffectible>(ComQIPtr<IImageEffectible>(element_));
        shadow_ = ComPtr<ShadowEffect>::Adopt(ShadowEffect::Create());
    }

    // Draws the element as a 40 x 40 pixel square at (30, 30) on a 100 dpi
    // surface, clipped to its left half.
    void Draw(TestSurface& surface, int flags)
    {
        const ImageDrawContext context = PageContext(1, 1, 100);
        const Geometry geometry(Units::Inch, 0.5, 0.5, 0.4, 0.4);
        ImageClipFrame clip;
        clip.kind = oztImage::kClipGeometry;
        // The clip is centred at 0.4 in and is 0.2 in wide, so at 100 dpi it keeps x 30..50 of the
        // element's 30..70.
        clip.geometry = Geometry(Units::Inch, 0.4, 0.5, 0.2, 0.4);
        ASSERT_EQ(image_->Draw(surface.Dc(), &context, &geometry, &clip, flags), S_OK);
    }

    ComPtr<IBitmapImage> element_;
    ComPtr<IImage> image_;
    ComPtr<IImageEffectible> effects_;
    ComPtr<ShadowEffect> shadow_;
};

TEST_F(EffectsTest, EffectsAreCalledAroundTheElementWithItsCoverageMask)
{
    int flags = -1;
    ComQIPtr<IImageFlags> imageFlags(element_);
    ASSERT_EQ(imageFlags->GetFlags(&flags), S_OK);
    // A new element reports no flags; adding the first effect sets kImageHasEffects.
    EXPECT_EQ(flags, 0);
    ASSERT_EQ(effects_->Add(shadow_.Get()), S_OK);
    ASSERT_EQ(imageFlags->GetFlags(&flags), S_OK);
    EXPECT_EQ(flags, oztImage::kImageHasEffects);

    TestSurface surface(100, 100, 100);
    Draw(surface, 0);
    // One draw makes one call of each, before first.
    EXPECT_EQ(shadow_->calls, "before after ");
    EXPECT_EQ(shadow_->lastBounds.left, 30);
    EXPECT_EQ(shadow_->lastBounds.right, 70);
    EXPECT_EQ(shadow_->lastRotation, 0.0f);
    EXPECT_EQ(shadow_->maskWidth, 40);
    // In the mask, 0 marks a pixel the element painted and 255 one the clip removed.
    EXPECT_EQ(shadow_->maskLeft, 0) << "painted opaquely";
    EXPECT_EQ(shadow_->maskRight, 255) << "clipped away: not painted";
    EXPECT_EQ(shadow_->centreAfter, RGB(0, 0, 255));
    EXPECT_EQ(surface.At(40, 50), Colour(0, 0, 255)) << "the element over its shadow";
    EXPECT_EQ(surface.At(75, 75), kShadow);
    EXPECT_EQ(surface.At(60, 50), kShadow) << "the clipped half shows the shadow";
}

// With kDrawNoEffects neither call is made, so no shadow reaches the surface and (75, 75) stays
// white.
TEST_F(EffectsTest, NoEffectsFlagDrawsTheElementAlone)
{
    ASSERT_EQ(effects_->Add(shadow_.Get()), S_OK);
    TestSurface surface(100, 100, 100);
    Draw(surface, oztImage::kDrawNoEffects);
    EXPECT_EQ(shadow_->calls, "");
    EXPECT_EQ(surface.At(40, 50), Colour(0, 0, 255));
    EXPECT_EQ(surface.At(75, 75), kWhite);
}

// The effect is saved with the element as its class id and settings text, and a load creates it
// again through COM from that id.
TEST_F(EffectsTest, EffectsAreStoredByClassAndSettings)
{
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(com::ClassFactory::CreateFactory(ShadowEffect::CreateObject, nullptr, IID_IClassFactory,
                                               factory.AsVoid()),
              S_OK);
    DWORD cookie = 0;
    // Registering the factory lets a load create ShadowEffect objects from kShadowClass. Revoking
    // it later makes the class unknown again.
    ASSERT_EQ(CoRegisterClassObject(kShadowClass, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    _bstr_t settings(u"offset=10;grey");
    ASSERT_EQ(shadow_->SetSettings(settings), S_OK);
    ASSERT_EQ(effects_->Add(shadow_.Get()), S_OK);

    ComQIPtr<IImagePersistStream> persist(element_);
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateMemoryStream(&stream), S_OK);
    ASSERT_EQ(persist->Save(stream, TRUE), S_OK);
    // Each load seeks back to the start, because Save and any earlier Load leave the stream
    // position after the data. It then reads into a new element.
    const auto load = [&]() {
        LARGE_INTEGER start{};
        EXPECT_EQ(stream->Seek(start, STREAM_SEEK_SET, nullptr), S_OK);
        auto loaded = Create<IImageEffectible>(oztImage::CLSID_BitmapImage);
        EXPECT_EQ(ComQIPtr<IImagePersistStream>(loaded)->Load(stream), S_OK);
        return loaded;
    };
    {
        const ComPtr<IImageEffectible> loaded = load();
        int count = 0;
        ASSERT_EQ(loaded->GetCount(&count), S_OK);
        ASSERT_EQ(count, 1);
        ComPtr<IImageEffect> effect;
        ASSERT_EQ(loaded->GetItem(0, &effect), S_OK);
        _bstr_t text;
        ASSERT_EQ(effect->GetSettings(&text.GetAddress()), S_OK);
        // The loaded effect is a new object made by the factory, so only the settings text ties it
        // to shadow_.
        EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(text)), u"offset=10;grey");
    }
    // Where the effect's class is not known the element loads without it.
    ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
    const ComPtr<IImageEffectible> loaded = load();
    int count = -1;
    ASSERT_EQ(loaded->GetCount(&count), S_OK);
    // The element still loads with S_OK, but its effect list is empty.
    EXPECT_EQ(count, 0);
}

TEST_F(EffectsTest, EffectListOperationsCheckTheirIndexes)
{
    auto a = ComPtr<ShadowEffect>::Adopt(ShadowEffect::Create());
    auto b = ComPtr<ShadowEffect>::Adopt(ShadowEffect::Create());
    auto c = ComPtr<ShadowEffect>::Adopt(ShadowEffect::Create());
    IImageEffect* const all[] = {a.Get(), b.Get(), c.Get()};
    // Turns the list into letters by object identity: a, b or c for the three effects and '-' for
    // a null entry. Each step's order is checked against this.
    const auto order = [&]() {
        std::string letters;
        int count = 0;
        effects_->GetCount(&count);
        for (int i = 0; i < count; ++i) {
            ComPtr<IImageEffect> effect;
            effects_->GetItem(i, &effect);
            for (int k = 0; k < 3; ++k)
                if (effect.Get() == all[k])
                    letters += static_cast<char>('a' + k);
            if (!effect)
                letters += '-';
        }
        return letters;
    };
    // Each step gives a call, its expected result, the order afterwards, and whether the element
    // should then count as modified. Insert refuses index 3 in a three-entry list, although Add
    // appends. MoveDown(0) moves an entry to a higher index. MoveTowardEnd on the last entry
    // succeeds without change, while MoveDown on it fails. Calls that leave the order as it was
    // leave the element unmodified.
    struct Step {
        const char* what;
        std::function<HRESULT()> run;
        HRESULT result;
        const char* after;
        bool dirty;
    } steps[] = {
        {"add", [&] { return effects_->Add(a.Get()); }, S_OK, "a", true},
        {"add c", [&] { return effects_->Add(c.Get()); }, S_OK, "ac", true},
        {"insert at 1", [&] { return effects_->Insert(1, b.Get()); }, S_OK, "abc", true},
        {"insert past the end", [&] { return effects_->Insert(3, c.Get()); }, E_INVALIDARG, "abc", false},
        {"swap with itself", [&] { return effects_->Swap(2, 2); }, S_OK, "abc", false},
        {"swap", [&] { return effects_->Swap(0, 2); }, S_OK, "cba", true},
        {"move the first up", [&] { return effects_->MoveUp(0); }, E_INVALIDARG, "cba", false},
        {"move the last down", [&] { return effects_->MoveDown(2); }, E_INVALIDARG, "cba", false},
        {"move down", [&] { return effects_->MoveDown(0); }, S_OK, "bca", true},
        {"move to front", [&] { return effects_->MoveToFront(2); }, S_OK, "abc", true},
        {"move toward the end", [&] { return effects_->MoveTowardEnd(1); }, S_OK, "acb", true},
        {"move the last toward the end", [&] { return effects_->MoveTowardEnd(2); }, S_OK, "acb", false},
        {"remove -1", [&] { return effects_->Remove(-1); }, E_INVALIDARG, "acb", false},
        {"clear", [&] { return effects_->Clear(); }, S_OK, "", true},
        {"clear an empty list", [&] { return effects_->Clear(); }, S_OK, "", false},
    };
    ComQIPtr<IImagePersistStream> persist(element_);
    ComPtr<IStream> sink;
    ASSERT_EQ(CreateMemoryStream(&sink), S_OK);
    // Saving before each step means IsDirty reports only that step's change.
    for (const Step& step : steps) {
        ASSERT_EQ(persist->Save(sink, TRUE), S_OK) << step.what; // clears the modified flag
        EXPECT_EQ(step.run(), step.result) << step.what;
        EXPECT_EQ(order(), step.after) << step.what;
        EXPECT_EQ(persist->IsDirty(), step.dirty ? S_OK : S_FALSE) << step.what;
    }
    ComPtr<IImageEffect> none;
    // After Clear, index 0 is out of range.
    EXPECT_EQ(effects_->GetItem(0, &none), E_INVALIDARG);
    // A null entry is kept, and counts as an effect, but cannot be stored.
    ASSERT_EQ(effects_->Add(nullptr), S_OK);
    EXPECT_EQ(order(), "-");
    int flags = 0;
    ASSERT_EQ(ComQIPtr<IImageFlags>(element_)->GetFlags(&flags), S_OK);
    EXPECT_EQ(flags, oztImage::kImageHasEffects);
    EXPECT_EQ(persist->Save(sink, TRUE), E_POINTER);
}

} // namespace
