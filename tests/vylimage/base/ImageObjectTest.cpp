// What every image is and does through its interfaces: defaults, the
// interfaces it answers, null and out-of-range arguments with their error
// information, the effect list, clones, events and the tag names.
#include <functional>
#include <string>

#include "VylImageFixture.h"
#include "oztImage/ImageFlags.h"
#include "platform/com/bstr_t.h"
#include "platform/com/connection_point.h"
#include "platform/com/error_info.h"
#include "platform/com/persist.h"
#include "platform/com/variant_t.h"
#include "vylimage/src/ImageBase.h"

namespace {

using oztImage::ParentFrame;
using oztImage::Point;
using oztImage::Units;

// A sink that counts the events it is given and may call back into the
// image it listens to.
class EventSink final : public com::Object<EventSink, IImageEvents> {
public:
    // Counts the event before running the optional callback, so a callback that reads the count
    // already sees this call; it always returns S_OK, so the image firing the event always sees
    // success.
    STDMETHOD(OnChanged)(IImage*) override
    {
        ++changed;
        if (onChanged)
            onChanged();
        return S_OK;
    }
    // This event is neither counted nor acted on.
    STDMETHOD(OnReserved)(void*) override { return S_OK; }
    STDMETHOD(OnLoaded)(IImage*) override
    {
        ++loaded;
        return S_OK;
    }

    // Incremented by every OnChanged call; tests take a snapshot or reset it to zero before the
    // step they measure.
    int changed = 0;
    int loaded = 0;
    // Empty by default, which is why OnChanged tests it before calling it; a test sets it to call
    // back into the image from inside a notification.
    std::function<void()> onChanged;
};

// Finds the image's IImageEvents connection point and advises the sink on it, returning the cookie
// that Unadvise needs later; failures are reported with EXPECT rather than ASSERT because gtest's
// ASSERT macros only work in functions returning void.
DWORD Connect(IUnknown* image, IUnknown* sink)
{
    ComQIPtr<IConnectionPointContainer> container(image);
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(IID_IImageEvents, &point), S_OK);
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
    return cookie;
}

using ImageObjectTest = VylImageTest;

TEST_F(ImageObjectTest, ANewImageHasTheDefaults)
{
    ComPtr<IImage> image = NewImage();
    // Both outputs start in inches with zero values, so every default checked below must have been
    // written by the getters.
    ParentFrame parent(Units::Inch, 0, 0);
    Point child(Units::Inch, 0, 0);
    int property = 0;
    ASSERT_EQ(image->GetParentFrame(&parent), S_OK);
    ASSERT_EQ(image->GetChildFrame(&child), S_OK);
    ASSERT_EQ(image->GetIntProperty(&property), S_OK);
    EXPECT_EQ(parent.units, Units::Parent);
    EXPECT_EQ(parent.width, 1.0);
    EXPECT_EQ(parent.height, 1.0);
    EXPECT_EQ(parent.rotation, 0.0);
    EXPECT_EQ(child.units, Units::Parent);
    EXPECT_EQ(child.x, 0.5);
    EXPECT_EQ(child.y, 0.5);
    EXPECT_EQ(property, 2);
    // A newly created image reports no unsaved modification.
    EXPECT_EQ(ComQIPtr<IImagePersistStream>(image)->IsDirty(), S_FALSE);
    // Starts at -1 so that a getter which leaves the value untouched fails the comparison with 0.
    int flags = -1;
    ASSERT_EQ(ComQIPtr<IImageFlags>(image)->GetFlags(&flags), S_OK);
    EXPECT_EQ(flags, 0);
    // Each image gets its own non-zero id; a second new image is created only to compare ids.
    GUID a{}, b{};
    ASSERT_EQ(image->GetId(&a), S_OK);
    ASSERT_EQ(NewImage()->GetId(&b), S_OK);
    EXPECT_NE(a, GUID{});
    EXPECT_NE(a, b);
    CLSID clsid{};
    ASSERT_EQ(ComQIPtr<IImagePersistStream>(image)->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, kTestKindClass);
    ULARGE_INTEGER size{};
    // Only the size estimate is unimplemented; the other persistence calls in these tests succeed.
    EXPECT_EQ(ComQIPtr<IImagePersistStream>(image)->GetSizeMax(&size), E_NOTIMPL);
}

TEST_F(ImageObjectTest, AnswersTheCommonInterfacesAndOnlyThose)
{
    ComPtr<IImage> image = NewImage();
    // IImageEvents is answered because an image can itself be a sink for events, which the events
    // test relies on when it connects an image to itself.
    const IID answered[] = {IID_IUnknown,      IID_IImage, IID_IImageEvents, IID_IImageFlags, IID_IConnectionPointContainer,
                            IID_IImagePersistStream, ITestKind::iid, IID_IImageEffectible};
    for (const IID& iid : answered) {
        ComPtr<IUnknown> part;
        EXPECT_EQ(image->QueryInterface(iid, part.AsVoid()), S_OK);
    }
    // The plain COM persistence interfaces are refused; persistence is only reachable through
    // IImagePersistStream.
    const IID refused[] = {IID_IPersist, IID_IPersistStream};
    for (const IID& iid : refused) {
        ComPtr<IUnknown> part;
        EXPECT_EQ(image->QueryInterface(iid, part.AsVoid()), E_NOINTERFACE);
    }
    // Every part answers the same identity.
    ComPtr<IUnknown> fromImage, fromFlags;
    // COM identity: IUnknown queried through any interface of the object must be the same pointer,
    // here compared between IImage and IImageFlags.
    ASSERT_EQ(image->QueryInterface(IID_IUnknown, fromImage.AsVoid()), S_OK);
    ASSERT_EQ(ComQIPtr<IImageFlags>(image)->QueryInterface(IID_IUnknown, fromFlags.AsVoid()), S_OK);
    EXPECT_EQ(fromImage.Get(), fromFlags.Get());
}

TEST_F(ImageObjectTest, NullPointersAreRefusedWithErrorInformation)
{
    ComPtr<IImage> image = NewImage();
    ComQIPtr<IImageEffectible> effects(image);
    ComQIPtr<IImagePersistStream> persist(image);
    const ImageDrawContext context = PageContext(1, 1, 10);
    const oztImage::Geometry geometry(Units::Inch, 0.5, 0.5, 1, 1);
    const _bstr_t name(u"t");
    // A call that must fail with E_POINTER, and whether it must also leave error information; the
    // persistence calls fail without any.
    struct Case {
        const char* what;
        std::function<HRESULT()> call;
        bool errorInfo;
    } cases[] = {
        {"GetId", [&] { return image->GetId(nullptr); }, true},
        {"GetParentFrame", [&] { return image->GetParentFrame(nullptr); }, true},
        {"SetParentFrame", [&] { return image->SetParentFrame(nullptr); }, true},
        {"GetChildFrame", [&] { return image->GetChildFrame(nullptr); }, true},
        {"SetChildFrame", [&] { return image->SetChildFrame(nullptr); }, true},
        {"GetIntProperty", [&] { return image->GetIntProperty(nullptr); }, true},
        {"Draw without a context", [&] { return image->Draw(nullptr, nullptr, &geometry, nullptr, 0); }, true},
        {"Draw without a geometry", [&] { return image->Draw(nullptr, &context, nullptr, nullptr, 0); }, true},
        {"Render without a context", [&] { return image->Render(nullptr, nullptr, nullptr, &geometry, nullptr, 0); },
         true},
        {"Clone", [&] { return image->Clone(nullptr); }, true},
        {"GetTag", [&] { return image->GetTag(name.GetBSTR(), nullptr); }, true},
        {"EnumTags", [&] { return image->EnumTags(nullptr); }, true},
        {"GetFlags", [&] { return ComQIPtr<IImageFlags>(image)->GetFlags(nullptr); }, true},
        {"GetCount", [&] { return effects->GetCount(nullptr); }, true},
        {"GetItem", [&] { return effects->Add(nullptr) == S_OK ? effects->GetItem(0, nullptr) : E_FAIL; }, true},
        {"GetClassID", [&] { return persist->GetClassID(nullptr); }, false},
        {"Load", [&] { return persist->Load(nullptr); }, false},
        {"Save", [&] { return persist->Save(nullptr, TRUE); }, false},
        {"GetSizeMax", [&] { return persist->GetSizeMax(nullptr); }, false},
    };
    for (const Case& c : cases) {
        // Clears any error object left by an earlier case, so that only this call can make
        // GetErrorInfo succeed.
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(c.call(), E_POINTER) << c.what;
        ComPtr<IErrorInfo> info;
        // GetErrorInfo returns S_FALSE when no error object is set, and it clears the thread's
        // error object as it hands it over.
        const HRESULT hr = GetErrorInfo(0, &info);
        if (!c.errorInfo) {
            EXPECT_EQ(hr, S_FALSE) << c.what;
            continue;
        }
        ASSERT_EQ(hr, S_OK) << c.what;
        BSTR source = nullptr, help = nullptr, description = nullptr;
        GUID guid{};
        DWORD context = 0;
        // The return codes are not checked; a source left null is replaced by an empty string in
        // the comparison below.
        info->GetSource(&source);
        info->GetHelpFile(&help);
        info->GetDescription(&description);
        info->GetGUID(&guid);
        info->GetHelpContext(&context);
        // The source must be the kind's ProgID, whichever interface the failing call belongs to.
        EXPECT_EQ(std::u16string(source ? source : u""), kTestKindProgId) << c.what;
        EXPECT_EQ(SysStringLen(help), 0u) << c.what << ": the help file stays empty";
        EXPECT_GT(SysStringLen(description), 0u) << c.what;
        // The GUID is IID_IImage even for calls made through IImageFlags or IImageEffectible.
        EXPECT_EQ(guid, IID_IImage) << c.what;
        // The help context must be exactly this value for every case.
        EXPECT_EQ(context, 0xFFFFFFFFu) << c.what;
        SysFreeString(source);
        SysFreeString(help);
        SysFreeString(description);
    }
}

TEST_F(ImageObjectTest, EffectListChangesMarkTheImageModified)
{
    ComPtr<IImage> image = NewImage();
    ComQIPtr<IImageEffectible> effects(image);
    ComQIPtr<IImagePersistStream> persist(image);
    ComPtr<IImageEffect> a = NewShadow(u"a"), b = NewShadow(u"b"), c = NewShadow(u"c");
    // Renders the current list as letters, one per entry; '-' stands for any entry that is none of
    // the three, such as a null entry.
    const auto order = [&] {
        std::string text;
        int count = 0;
        effects->GetCount(&count);
        for (int i = 0; i < count; ++i) {
            ComPtr<IImageEffect> e;
            effects->GetItem(i, &e);
            text += e.Get() == a.Get() ? 'a' : e.Get() == b.Get() ? 'b' : e.Get() == c.Get() ? 'c' : '-';
        }
        return text;
    };
    // Each step gives its expected result, the list order afterwards, and whether the image must
    // then report itself modified.
    struct Step {
        const char* what;
        std::function<HRESULT()> run;
        HRESULT result;
        const char* after;
        bool dirty;
    } steps[] = {
        {"add", [&] { return effects->Add(a); }, S_OK, "a", true},
        {"add b", [&] { return effects->Add(b); }, S_OK, "ab", true},
        {"add c", [&] { return effects->Add(c); }, S_OK, "abc", true},
        {"move toward the end", [&] { return effects->MoveTowardEnd(1); }, S_OK, "acb", true},
        {"move the last toward the end", [&] { return effects->MoveTowardEnd(2); }, S_OK, "acb", false},
        {"move the first toward the end", [&] { return effects->MoveTowardEnd(0); }, E_INVALIDARG, "acb", false},
        {"swap with itself", [&] { return effects->Swap(2, 2); }, S_OK, "acb", false},
        {"move the last down", [&] { return effects->MoveDown(2); }, E_INVALIDARG, "acb", false},
        {"move to front", [&] { return effects->MoveToFront(2); }, S_OK, "bac", true},
        {"insert at the count", [&] { return effects->Insert(3, a); }, E_INVALIDARG, "bac", false},
        {"remove", [&] { return effects->Remove(0); }, S_OK, "ac", true},
        {"clear", [&] { return effects->Clear(); }, S_OK, "", true},
        {"clear an empty list", [&] { return effects->Clear(); }, S_OK, "", false},
    };
    for (const Step& step : steps) {
        // Saves before each step; the test relies on this clearing the modified flag, otherwise
        // every step after the first would still read as dirty and the no-change steps could not
        // be told apart.
        ASSERT_EQ(Saved(image.Get(), true).empty(), false) << step.what;
        EXPECT_EQ(step.run(), step.result) << step.what;
        EXPECT_EQ(order(), step.after) << step.what;
        EXPECT_EQ(persist->IsDirty(), step.dirty ? S_OK : S_FALSE) << step.what;
    }
    // An index out of range leaves error information too.
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(effects->Remove(5), E_INVALIDARG);
    ComPtr<IErrorInfo> info;
    EXPECT_EQ(GetErrorInfo(0, &info), S_OK);
    // A list of null entries still counts as effects.
    ASSERT_EQ(effects->Add(nullptr), S_OK);
    int flags = 0;
    ASSERT_EQ(ComQIPtr<IImageFlags>(image)->GetFlags(&flags), S_OK);
    EXPECT_EQ(flags, oztImage::kImageHasEffects);
}

TEST_F(ImageObjectTest, ACloneCopiesTheContentUnderANewIdWithoutTheSinks)
{
    ComPtr<IImage> image = NewImage();
    const ParentFrame parent(Units::Inch, 4, 6);
    ASSERT_EQ(image->SetParentFrame(&parent), S_OK);
    ASSERT_EQ(image->SetIntProperty(9), S_OK);
    ASSERT_EQ(image->SetTag(_bstr_t(u"t").GetBSTR(), _variant_t(3L)), S_OK);
    // Writes the kind's own content directly, so the clone check covers kind-specific state as
    // well as the common part.
    CTestKindImage::From(image.Get())->colour = RGB(1, 2, 3);
    ComPtr<EventSink> sink = ComPtr<EventSink>::Adopt(EventSink::Create());
    Connect(image.Get(), static_cast<IImageEvents*>(sink.Get()));

    // The first pass clones with no effects and the second pass with one shadow; the effect added
    // in the second pass stays on the original.
    for (bool withEffect : {false, true}) {
        if (withEffect) {
            ASSERT_EQ(ComQIPtr<IImageEffectible>(image)->Add(NewShadow()), S_OK);
        }
        ComPtr<IImage> clone;
        ASSERT_EQ(image->Clone(&clone), S_OK);
        GUID a{}, b{};
        image->GetId(&a);
        clone->GetId(&b);
        EXPECT_NE(a, b);
        ParentFrame copied;
        int property = 0;
        clone->GetParentFrame(&copied);
        clone->GetIntProperty(&property);
        EXPECT_EQ(copied.width, 4);
        EXPECT_EQ(property, 9);
        VARIANT tag;
        VariantInit(&tag);
        ASSERT_EQ(clone->GetTag(_bstr_t(u"t").GetBSTR(), &tag), S_OK);
        EXPECT_EQ(tag.lVal, 3);
        EXPECT_EQ(CTestKindImage::From(clone.Get())->colour, RGB(1, 2, 3));
        // A clone without effects starts unmodified, while a clone carrying an effect reports
        // itself modified.
        EXPECT_EQ(ComQIPtr<IImagePersistStream>(clone)->IsDirty(), withEffect ? S_OK : S_FALSE);
        if (withEffect) {
            ComPtr<IImageEffect> mine, theirs;
            ComQIPtr<IImageEffectible>(image)->GetItem(0, &mine);
            ComQIPtr<IImageEffectible>(clone)->GetItem(0, &theirs);
            // The clone holds the very same effect object, not a copy of it.
            EXPECT_EQ(mine.Get(), theirs.Get());
        }
        // The sink is connected to the original only; a change on the clone must not reach it,
        // which shows that connections are not cloned.
        const int before = sink->changed;
        ASSERT_EQ(clone->SetIntProperty(1), S_OK);
        EXPECT_EQ(sink->changed, before);
    }
}

TEST_F(ImageObjectTest, ChangesAndLoadsAreFiredAndAChildsChangeOnce)
{
    ComPtr<IImage> image = NewImage();
    ComPtr<EventSink> sink = ComPtr<EventSink>::Adopt(EventSink::Create());
    Connect(image.Get(), static_cast<IImageEvents*>(sink.Get()));
    const ParentFrame parent;
    const Point child;
    // Each of these six calls fires exactly one OnChanged, including removing a tag that does not
    // exist and clearing tags, so firing does not depend on whether anything actually changed.
    ASSERT_EQ(image->SetParentFrame(&parent), S_OK);
    ASSERT_EQ(image->SetChildFrame(&child), S_OK);
    ASSERT_EQ(image->SetIntProperty(3), S_OK);
    ASSERT_EQ(image->SetTag(_bstr_t(u"t").GetBSTR(), _variant_t(1L)), S_OK);
    ASSERT_EQ(image->RemoveTag(_bstr_t(u"absent").GetBSTR()), S_OK);
    ASSERT_EQ(image->ClearTags(), S_OK);
    EXPECT_EQ(sink->changed, 6);
    // Loading fires OnLoaded once.
    ASSERT_EQ(Load(image.Get(), Saved(image.Get())), S_OK);
    EXPECT_EQ(sink->loaded, 1);

    // An image connected to its own events: its change, reported to it as a
    // child's, is fired on once and not again.
    DWORD cookie = Connect(image.Get(), image.Get());
    (void)cookie;
    sink->changed = 0;
    // Calls the image's sink side directly, as a child reporting a change would; the image
    // re-fires that change to its connections, which include itself, and the count of 1 shows the
    // echo is not fired again.
    ComQIPtr<IImageEvents> asSink(image);
    ASSERT_EQ(asSink->OnChanged(image.Get()), S_OK);
    EXPECT_EQ(sink->changed, 1);
    ComQIPtr<IConnectionPointContainer> container(image);
    ComPtr<IConnectionPoint> point;
    container->FindConnectionPoint(IID_IImageEvents, &point);
    // The connection holds the image as its own sink; unadvising breaks that reference cycle so
    // the image can be released.
    point->Unadvise(cookie);
}

TEST_F(ImageObjectTest, TagNamesAreASnapshot)
{
    ComPtr<IImage> image = NewImage();
    ASSERT_EQ(image->SetTag(_bstr_t(u"a").GetBSTR(), _variant_t(1L)), S_OK);
    ASSERT_EQ(image->SetTag(_bstr_t(u"b").GetBSTR(), _variant_t(2L)), S_OK);
    ComPtr<IEnumString> names;
    // The enumerator takes its names when it is created: clearing the tags afterwards does not
    // empty it.
    ASSERT_EQ(image->EnumTags(&names), S_OK);
    ASSERT_EQ(image->ClearTags(), S_OK);
    LPOLESTR got[3] = {};
    ULONG fetched = 0;
    // Asking for three names when only two exist gives S_FALSE with fetched set to 2; the caller
    // frees each returned string with CoTaskMemFree.
    EXPECT_EQ(names->Next(3, got, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(std::u16string(got[0]), u"a");
    EXPECT_EQ(std::u16string(got[1]), u"b");
    CoTaskMemFree(got[0]);
    CoTaskMemFree(got[1]);
    VARIANT absent;
    VariantInit(&absent);
    // The type is set beforehand so the test can see GetTag reset it to VT_EMPTY for an absent
    // name, while still returning S_OK.
    absent.vt = VT_I4;
    ASSERT_EQ(image->GetTag(_bstr_t(u"a").GetBSTR(), &absent), S_OK);
    EXPECT_EQ(absent.vt, VT_EMPTY);
}

TEST_F(ImageObjectTest, ObjectsKeepTheModuleLoaded)
{
    // Requires the fixture to hold no library objects at the start; a single live image keeps the
    // module busy until it is released.
    EXPECT_TRUE(vylimage::ModuleObjects().IsIdle());
    ComPtr<IImage> image = NewImage();
    EXPECT_FALSE(vylimage::ModuleObjects().IsIdle());
    image.Reset();
    EXPECT_TRUE(vylimage::ModuleObjects().IsIdle());
}

} // namespace
