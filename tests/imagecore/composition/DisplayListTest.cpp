// Rendering element trees into display lists: one item per placed element
// in drawing order, each under its container's item, and items that draw
// the same page as the tree itself.
#include <cstdint>

#include "IcmHelpers.h"
#include "TwoLensPage.h"
#include "imagecore/RenderItemPlacement.h"
#include "oztImage/DisplayList.h"
#include "oztImage/RuntimeClasses.h"

namespace {

// Looks an item up by a VT_I4 position. A failed lookup is recorded with EXPECT, so the caller
// receives a null item rather than the test stopping here.
ComPtr<IRenderItem> ItemAt(IDisplayList* list, LONG index)
{
    VARIANT key;
    VariantInit(&key);
    key.vt = VT_I4;
    key.lVal = index;
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(list->GetItem(key, &unknown), S_OK);
    return ComPtr<IRenderItem>(ComQIPtr<IRenderItem>(unknown));
}

// COM object identity is compared through IUnknown, so two interface pointers to one object match.
// Two nulls are equal, but one null never equals an object.
bool Same(IUnknown* a, IUnknown* b)
{
    ComPtr<IUnknown> ia, ib;
    if (!a || !b)
        return a == b;
    a->QueryInterface(IID_IUnknown, ia.AsVoid());
    b->QueryInterface(IID_IUnknown, ib.AsVoid());
    return ia.Get() == ib.Get();
}

ComPtr<IUnknown> ChildOf(IUnknown* container, VARIANT key)
{
    ComQIPtr<ILayoutImage> layout(container);
    ComPtr<IUnknown> child;
    EXPECT_EQ(layout->GetChild(key, &child), S_OK);
    return child;
}

class DisplayListTest : public CompositionTest {
protected:
    void SetUp() override
    {
        CompositionTest::SetUp();
        page_ = TwoLensPage::Build();
        // Element B is given its bitmap before any rendering, so both bitmap elements draw.
        ASSERT_EQ(page_.elementB->SetBitmap(page_.bitmapB), S_OK);
        list_ = Create<IDisplayList>(oztImage::CLSID_DisplayList);
    }

    LONG Count() const
    {
        // Starts at -1 so that a failing GetCount can be told apart from an empty list.
        LONG count = -1;
        EXPECT_EQ(list_->GetCount(&count), S_OK);
        return count;
    }

    TwoLensPage page_;
    ComPtr<IDisplayList> list_;
    const ImageDrawContext context_ = PageContext(kPageWidth, kPageHeight, kDpi);
    const oztImage::Geometry geometry_ = PageGeometry(kPageWidth, kPageHeight);
};

TEST_F(DisplayListTest, EveryPlacedElementHasAnItemUnderItsContainersInDrawingOrder)
{
    ASSERT_EQ(page_.Image()->Render(list_, nullptr, &context_, &geometry_, nullptr, 0), S_OK);
    ASSERT_EQ(Count(), 7);
    // page, first lens, its layout, bitmap A, turned lens, its layout, bitmap B
    const ComPtr<IUnknown> lensA = ChildOf(page_.root, NumberKey(0));
    const ComPtr<IUnknown> lensB = ChildOf(page_.root, NumberKey(1));
    // The lenses' layouts are not named by the page, so their image is not checked. Only their
    // place among the parents is.
    const IUnknown* expectedImages[] = {page_.root, lensA, nullptr, page_.elementA, lensB, nullptr, page_.elementB};
    // Each value is the list position of the item's parent. The page, with -1, has none, and both
    // lenses sit directly under the page at 0.
    const int expectedParents[] = {-1, 0, 1, 2, 0, 4, 5};
    for (LONG i = 0; i < 7; ++i) {
        const ComPtr<IRenderItem> item = ItemAt(list_, i);
        ComPtr<IImage> image;
        ASSERT_EQ(item->GetImage(&image), S_OK);
        if (expectedImages[i]) {
            EXPECT_TRUE(Same(image, const_cast<IUnknown*>(expectedImages[i]))) << "item " << i;
        }
        ComQIPtr<IRenderItemPlacement> placement(item);
        ASSERT_TRUE(placement);
        ComPtr<IRenderItem> parent;
        ASSERT_EQ(placement->GetParent(&parent), S_OK);
        if (expectedParents[i] < 0) {
            EXPECT_FALSE(parent) << "item " << i;
        } else {
            EXPECT_TRUE(Same(parent, ItemAt(list_, expectedParents[i]))) << "item " << i;
        }
    }
    // The turned lens: placed in inches, mapped to 300 dpi with the scales
    // exchanged for the quarter turn, anchored at its centre.
    ComQIPtr<IRenderItemPlacement> turned(ItemAt(list_, 4));
    oztImage::Geometry placed, device;
    oztImage::Point anchor;
    ASSERT_EQ(turned->GetGeometry(&placed), S_OK);
    ASSERT_EQ(turned->GetDeviceGeometry(&device), S_OK);
    ASSERT_EQ(turned->GetAnchor(&anchor), S_OK);
    EXPECT_EQ(placed.units, oztImage::Units::Inch);
    EXPECT_DOUBLE_EQ(placed.cx, 1.5);
    EXPECT_DOUBLE_EQ(placed.rotation, 0.25);
    EXPECT_EQ(device.units, oztImage::Units::Mapped);
    // 1.5 inches at 300 dpi is 450 device units, and the 0.5-inch centre height gives 150. The
    // anchor sits at that same centre.
    EXPECT_DOUBLE_EQ(device.cx, 450);
    EXPECT_DOUBLE_EQ(device.cy, 150);
    EXPECT_DOUBLE_EQ(device.width, 225);
    EXPECT_DOUBLE_EQ(device.height, 150);
    EXPECT_DOUBLE_EQ(anchor.x, 450);
    EXPECT_DOUBLE_EQ(anchor.y, 150);
    ImageClipFrame clip;
    ASSERT_EQ(turned->GetClipFrame(&clip), S_OK);
    EXPECT_EQ(clip.kind, oztImage::kClipGeometry);
}

TEST_F(DisplayListTest, ItemsDrawTheSamePageAsTheTree)
{
    const LinearSpace linear;
    for (const bool managed : {false, true}) {
        SCOPED_TRACE(managed ? "colour-managed" : "plain");
        ComPtr<IDisplayList> list = Create<IDisplayList>(oztImage::CLSID_DisplayList);
        ImageClipFrame clip;
        clip.kind = oztImage::kClipGeometry;
        // The clip is a 5/3 by 1 inch box centred at (5/6, 0.5). At 300 dpi it spans x from 0 to
        // 500, so x = 510 lies outside it.
        clip.geometry = oztImage::Geometry(oztImage::Units::Inch, 5.0 / 6, 0.5, 5.0 / 3, 1.0);
        ASSERT_EQ(page_.Image()->Render(list, nullptr, &context_, &geometry_, &clip, 0), S_OK);

        TestSurface whole(600, 300, kDpi);
        TestSurface itemised(600, 300, kDpi);
        SpaceCallback wholeCallback(linear);
        // Each drawing path gets its own callback over the same linear space.
        SpaceCallback itemCallback(linear);
        ComQIPtr<IRenderIcm> icm(page_.root);
        ASSERT_EQ(icm->DrawIcm(whole.Dc(), &context_, &geometry_, &clip, 0, managed ? &wholeCallback : nullptr), S_OK);
        LONG count = 0;
        ASSERT_EQ(list->GetCount(&count), S_OK);
        for (LONG i = 0; i < count; ++i) {
            ComQIPtr<IRenderItemPlacement> item(ItemAt(list, i));
            ASSERT_EQ(item->Draw(itemised.Dc(), &context_, 0, managed ? &itemCallback : nullptr), S_OK);
        }
        // Drawing the items one by one, in list order, must give the same pixels as drawing the
        // tree in one call.
        EXPECT_EQ(whole.Picture(), itemised.Picture());
        EXPECT_EQ(itemised.At(kPointsB[0].x, kPointsB[0].y), TwoLensPage::kQuartersB[0]);
        EXPECT_EQ(itemised.At(150, 60), kWhite) << "clipped by the lens";
        EXPECT_EQ(itemised.At(510, 94), kWhite) << "clipped by the caller";
    }
}

TEST_F(DisplayListTest, RenderFlagTwoAddsAnElementOncePerList)
{
    // A layout that places one lens twice, as a pack does.
    auto layout = Create<ILayoutImage>(oztImage::CLSID_LayoutImage);
    ComQIPtr<IImage> layoutImage(layout);
    const ComPtr<IUnknown> lens = ChildOf(page_.root, NumberKey(0));
    ComQIPtr<IImage> lensImage(lens);
    const oztImage::Geometry left(oztImage::Units::Parent, 0.25, 0.5, 0.5, 1.0);
    const oztImage::Geometry right(oztImage::Units::Parent, 0.75, 0.5, 0.5, 1.0);
    ASSERT_EQ(layout->AddChild(NumberKey(0), nullptr, &left, nullptr, lensImage), S_OK);
    ASSERT_EQ(layout->AddChild(NumberKey(1), nullptr, &right, nullptr, lensImage), S_OK);

    struct Case {
        int flags;
        LONG items; // the layout, then each placed lens with its layout and bitmap
    } cases[] = {{0, 7}, {7, 4}};
    for (const Case& c : cases) {
        ComPtr<IDisplayList> list = Create<IDisplayList>(oztImage::CLSID_DisplayList);
        ASSERT_EQ(layoutImage->Render(list, nullptr, &context_, &geometry_, nullptr, c.flags), S_OK);
        ASSERT_EQ(layoutImage->Render(list, nullptr, &context_, &geometry_, nullptr, c.flags), S_OK);
        LONG count = 0;
        ASSERT_EQ(list->GetCount(&count), S_OK);
        // With flags set, the second Render adds nothing. Without flags, the same 7 items are
        // added again.
        EXPECT_EQ(count, c.flags ? c.items : 2 * c.items) << "flags " << c.flags;
    }
}

TEST_F(DisplayListTest, ListAndItemCheckTheirArguments)
{
    VARIANT index;
    VariantInit(&index);
    index.vt = VT_I4;
    index.lVal = 0;
    ComPtr<IUnknown> item;
    // An empty list has no item 0.
    EXPECT_EQ(list_->GetItem(index, &item), DISP_E_BADINDEX);
    EXPECT_EQ(list_->Add(nullptr), E_POINTER);
    EXPECT_EQ(page_.Image()->Render(nullptr, nullptr, &context_, &geometry_, nullptr, 0), E_POINTER);
    EXPECT_EQ(page_.Image()->Render(list_, nullptr, nullptr, &geometry_, nullptr, 0), E_POINTER);
    EXPECT_EQ(Count(), 0);
    // A context made for an empty rectangle has no scale; the station lists
    // a page's elements with one, so the elements are listed all the same.
    ImageDrawContext flat;
    flat.unitsPerPixelX = flat.unitsPerPixelY = 0;
    // A zero scale over the widest device rectangle still lists all 7 elements when the flags are
    // 7.
    flat.deviceRect = RECT{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    EXPECT_EQ(page_.Image()->Render(list_, nullptr, &flat, &geometry_, nullptr, 7), S_OK);
    EXPECT_EQ(Count(), 7);
    // A fresh list, so the item added below is the only one.
    list_ = Create<IDisplayList>(oztImage::CLSID_DisplayList);

    auto empty = Create<IRenderItem>(oztImage::CLSID_RenderItem);
    ComQIPtr<IRenderItemPlacement> placement(empty);
    TestSurface surface(10, 10, kDpi);
    // A render item with nothing set draws nothing and says so with S_FALSE.
    EXPECT_EQ(placement->Draw(surface.Dc(), &context_, 0, nullptr), S_FALSE);
    EXPECT_EQ(empty->SetGeometry(nullptr), E_POINTER);
    index.lVal = -1;
    ASSERT_EQ(list_->Add(empty), S_OK);
    // Negative positions are out of range even when the list has an item.
    EXPECT_EQ(list_->GetItem(index, &item), DISP_E_BADINDEX);
    index.vt = VT_BSTR;
    index.bstrVal = nullptr;
    // A null string key is only required to fail. Any failure code is accepted.
    EXPECT_TRUE(FAILED(list_->GetItem(index, &item)));
}

} // namespace
