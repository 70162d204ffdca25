// Elements of another in-process server (as vylImage's are) placed in the
// runtime's containers: they are drawn and rendered through IImage alone.
#include "IcmHelpers.h"
#include "TwoLensPage.h"
#include "imagecore/RenderItemPlacement.h"
#include "oztImage/DisplayList.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/activation.h"
#include "platform/com/object.h"

namespace {

using oztImage::Geometry;
using oztImage::Units;

// An element that knows nothing of the runtime's clip frames: it renders
// an unclipped item, as the image library does, and records what it is
// drawn with.
class ForeignElement final : public com::Object<ForeignElement, IImage> {
public:
    // Only what a container calls is implemented; the other methods return E_NOTIMPL or a default.
    STDMETHOD(GetId)(GUID*) override { return E_NOTIMPL; }
    // Reports a default parent frame, so the element brings no frame size of its own.
    STDMETHOD(GetParentFrame)(oztImage::ParentFrame* frame) override
    {
        *frame = oztImage::ParentFrame();
        return S_OK;
    }
    STDMETHOD(SetParentFrame)(const oztImage::ParentFrame*) override { return E_NOTIMPL; }
    STDMETHOD(GetChildFrame)(oztImage::Point*) override { return E_NOTIMPL; }
    STDMETHOD(SetChildFrame)(const oztImage::Point*) override { return E_NOTIMPL; }
    STDMETHOD(GetIntProperty)(int*) override { return E_NOTIMPL; }
    STDMETHOD(SetIntProperty)(int) override { return E_NOTIMPL; }
    // Adds one render item to the list. The item is parented to the caller's item and holds this
    // element, its geometry and empty clip frames. Each step runs only while the steps before it
    // succeeded, and the first failure is returned.
    STDMETHOD(Render)(IUnknown* list, IUnknown* parent, const ImageDrawContext*, const Geometry* geometry, void*,
                      int) override
    {
        ComPtr<IRenderItem> item;
        HRESULT hr = CoCreateInstance(oztImage::CLSID_RenderItem, nullptr, 0x17, IID_IRenderItem, item.AsVoid());
        ComQIPtr<IRenderItem> parentItem(parent);
        ImageClipFrame none;
        if (SUCCEEDED(hr))
            hr = item->SetParent(parentItem);
        if (SUCCEEDED(hr))
            hr = item->SetImage(this);
        if (SUCCEEDED(hr))
            hr = item->SetGeometry(geometry);
        if (SUCCEEDED(hr))
            hr = item->SetClipFrame(&none);
        if (SUCCEEDED(hr))
            hr = item->SetDeviceClipFrame(&none);
        if (SUCCEEDED(hr))
            hr = ComQIPtr<IDisplayList>(list)->Add(item);
        return hr;
    }
    STDMETHOD(Draw)(HDC, const ImageDrawContext*, const Geometry* geometry, const ImageClipFrame* clip,
                    int flags) override
    {
        // Only records its arguments and counts the call. Nothing is painted, so the tests check
        // what the container passes in, not pixels.
        drawnWith = *geometry;
        clippedBy = *clip;
        drawFlags = flags;
        ++draws;
        return S_OK;
    }
    STDMETHOD(Clone)(IImage**) override { return E_NOTIMPL; }
    STDMETHOD(SetTag)(BSTR, VARIANT) override { return E_NOTIMPL; }
    STDMETHOD(GetTag)(BSTR, VARIANT* value) override
    {
        // Gives an empty variant for every tag name, so no tag lookup finds a value on this
        // element.
        VariantInit(value);
        return S_OK;
    }
    STDMETHOD(RemoveTag)(BSTR) override { return E_NOTIMPL; }
    STDMETHOD(ClearTags)() override { return E_NOTIMPL; }
    STDMETHOD(EnumTags)(IEnumString**) override { return E_NOTIMPL; }

    Geometry drawnWith;
    ImageClipFrame clippedBy;
    int drawFlags = 0;
    int draws = 0;
};

// The fixture places one ForeignElement in a layout whose frame is 2 x 1 inches. It is centred at
// (1.5, 0.5), 0.5 inches square, with its own clip 0.4 inches square about the same centre.
class ForeignElementTest : public CompositionTest {
protected:
    void SetUp() override
    {
        CompositionTest::SetUp();
        foreign_ = ComPtr<ForeignElement>::Adopt(ForeignElement::Create());
        layout_ = Create<ILayoutImage>(oztImage::CLSID_LayoutImage);
        ComQIPtr<IImage> image(layout_);
        const oztImage::ParentFrame frame(Units::Inch, 2, 1);
        ASSERT_EQ(image->SetParentFrame(&frame), S_OK);
        ASSERT_EQ(layout_->AddChild(NumberKey(0), nullptr, &placed_, &placedClip_, foreign_.Get()), S_OK);
    }

    ComPtr<ForeignElement> foreign_;
    ComPtr<ILayoutImage> layout_;
    const Geometry placed_{Units::Inch, 1.5, 0.5, 0.5, 0.5};
    const ImageClipFrame placedClip_ = [] {
        ImageClipFrame clip;
        clip.kind = oztImage::kClipGeometry;
        clip.geometry = Geometry(Units::Inch, 1.5, 0.5, 0.4, 0.4);
        return clip;
    }();
    // The page is 2 x 1 inches at 100 dpi, so one inch is 100 device units.
    const ImageDrawContext context_ = PageContext(2, 1, 100);
    const Geometry page_ = PageGeometry(2, 1);
};

TEST_F(ForeignElementTest, IsDrawnWithItsPlaceAndTheIntersectedClip)
{
    ImageClipFrame pageClip;
    pageClip.kind = oztImage::kClipGeometry;
    pageClip.geometry = Geometry(Units::Inch, 1, 0.5, 1.8, 1);
    TestSurface surface(200, 100, 100);
    const LinearSpace linear;
    SpaceCallback callback(linear);
    ComQIPtr<IRenderIcm> icm(layout_);
    // The layout is drawn through IRenderIcm with a page clip 1.8 inches wide, under the callback.
    ASSERT_EQ(icm->DrawIcm(surface.Dc(), &context_, &page_, &pageClip, 0x0201, &callback), S_OK);
    ASSERT_EQ(foreign_->draws, 1);
    EXPECT_DOUBLE_EQ(foreign_->drawnWith.cx, 1.5);
    EXPECT_DOUBLE_EQ(foreign_->drawnWith.width, 0.5);
    EXPECT_EQ(foreign_->drawFlags, 0x0201) << "draw flags are passed on";
    // Its own clip and the container's are passed as an intersection of two geometries rather than
    // merged into one.
    ASSERT_EQ(foreign_->clippedBy.kind, oztImage::kClipIntersection);
    ASSERT_EQ(foreign_->clippedBy.count, 2);
    EXPECT_DOUBLE_EQ(foreign_->clippedBy.geometries[0].width, 0.4) << "its own clip first";
    EXPECT_DOUBLE_EQ(foreign_->clippedBy.geometries[1].width, 1.8) << "then the container's";
    // Prepared for as an element of its own, after the layout.
    ASSERT_EQ(callback.prepared.size(), 2u);
    EXPECT_EQ(callback.prepared[1].Get(), static_cast<IUnknown*>(foreign_.Get()));
}

// Rendering the layout gives two items, and the foreign element's item is at index 1.
TEST_F(ForeignElementTest, ItsItemIsGivenTheClipItWasPlacedWith)
{
    auto list = Create<IDisplayList>(oztImage::CLSID_DisplayList);
    ComQIPtr<IImage> image(layout_);
    ASSERT_EQ(image->Render(list, nullptr, &context_, &page_, nullptr, 0), S_OK);
    LONG count = 0;
    ASSERT_EQ(list->GetCount(&count), S_OK);
    ASSERT_EQ(count, 2);
    VARIANT index;
    VariantInit(&index);
    index.vt = VT_I4;
    index.lVal = 1;
    ComPtr<IUnknown> item;
    ASSERT_EQ(list->GetItem(index, &item), S_OK);
    ComQIPtr<IRenderItemPlacement> placement(item);
    ImageClipFrame clip, device;
    ASSERT_EQ(placement->GetClipFrame(&clip), S_OK);
    ASSERT_EQ(placement->GetDeviceClipFrame(&device), S_OK);
    ASSERT_EQ(clip.kind, oztImage::kClipGeometry);
    EXPECT_DOUBLE_EQ(clip.geometry.width, 0.4);
    EXPECT_EQ(device.kind, oztImage::kClipGeometry);
    // The device clip is the placement clip in device units: 0.4 in at 100 dpi gives a width of
    // 40, and the centre 1.5 in x 100 gives 150.
    EXPECT_DOUBLE_EQ(device.geometry.width, 40);
    EXPECT_DOUBLE_EQ(device.geometry.cx, 150);
    // Its item draws it whole, with that clip.
    TestSurface surface(200, 100, 100);
    ASSERT_EQ(placement->Draw(surface.Dc(), &context_, 0, nullptr), S_OK);
    // Drawn through its item alone, the element gets the single placement clip, not an
    // intersection.
    EXPECT_EQ(foreign_->clippedBy.kind, oztImage::kClipGeometry);
}

} // namespace
