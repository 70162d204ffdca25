// Layouts: children by key, where they land, their events, and copies.
#include "TwoLensPage.h"
#include "imagecore/RenderItemPlacement.h"
#include "oztImage/DisplayList.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/connection_point.h"

namespace {

using oztImage::Geometry;
using oztImage::Units;

// Compares the objects' IUnknown pointers, which COM keeps the same for every interface of one
// object. Two different interface pointers to one element therefore compare equal.
bool Same(IUnknown* a, IUnknown* b)
{
    ComPtr<IUnknown> ia, ib;
    a->QueryInterface(IID_IUnknown, ia.AsVoid());
    b->QueryInterface(IID_IUnknown, ib.AsVoid());
    return ia.Get() == ib.Get();
}

VARIANT Key(VARTYPE type, long value)
{
    VARIANT key;
    VariantInit(&key);
    key.vt = type;
    // Writing llVal fills the whole 8-byte union, so on a little-endian machine whichever integer
    // member the type selects holds the same small value.
    key.llVal = value;
    return key;
}

// The geometries the layout's children are rendered with, in order.
std::vector<Geometry> ChildGeometries(IImage* layout, const Geometry& placed)
{
    // Renders onto an 8 x 8 inch page at 100 dpi.
    auto list = Create<IDisplayList>(oztImage::CLSID_DisplayList);
    const ImageDrawContext context = PageContext(8, 8, 100);
    EXPECT_EQ(layout->Render(list, nullptr, &context, &placed, nullptr, 0), S_OK);
    LONG count = 0;
    list->GetCount(&count);
    std::vector<Geometry> geometries;
    // Item 0 is skipped; the children's items follow it in the order the layout renders them.
    for (LONG i = 1; i < count; ++i) {
        ComPtr<IUnknown> item;
        list->GetItem(Key(VT_I4, i), &item);
        Geometry g;
        ComQIPtr<IRenderItemPlacement>(item)->GetGeometry(&g);
        geometries.push_back(g);
    }
    return geometries;
}

// Counts the OnChanged events of the element it is connected to.
class ChangeCounter final : public com::Object<ChangeCounter, IImageEvents> {
public:
    STDMETHOD(OnChanged)(IImage*) override
    {
        ++changes;
        return S_OK;
    }
    STDMETHOD(OnReserved)(void*) override { return S_OK; }
    STDMETHOD(OnLoaded)(IImage*) override { return S_OK; }
    int changes = 0;
};

// Each test starts with an empty layout. whole_ places a child over the layout's full area in
// parent units.
class LayoutTest : public CompositionTest {
protected:
    void SetUp() override
    {
        CompositionTest::SetUp();
        layout_ = Create<ILayoutImage>(oztImage::CLSID_LayoutImage);
        image_ = ComPtr<IImage>(ComQIPtr<IImage>(layout_));
    }

    ComPtr<IImage> Element() { return Create<IImage>(oztImage::CLSID_BitmapImage); }

    ComPtr<ILayoutImage> layout_;
    ComPtr<IImage> image_;
    const Geometry whole_{Units::Parent, 0.5, 0.5, 1, 1};
};

TEST_F(LayoutTest, ChildrenAreFoundByNumberOrTextKey)
{
    const ComPtr<IImage> a = Element(), b = Element();
    ASSERT_EQ(layout_->AddChild(Key(VT_I2, 3), nullptr, &whole_, nullptr, a), S_OK);
    VARIANT text = TextKey(u"image");
    ASSERT_EQ(layout_->SetChild(text, nullptr, b), S_OK);

    ComPtr<IUnknown> found;
    // Numeric keys match in any integer VARTYPE, so the child added under VT_I2 3 is also found
    // under VT_I4, VT_UI1 and VT_I8.
    for (const VARTYPE type : {VT_I2, VT_I4, VT_UI1, VT_I8}) {
        ASSERT_EQ(layout_->GetChild(Key(type, 3), &found), S_OK) << "type " << type;
        EXPECT_TRUE(Same(found, a));
    }
    ASSERT_EQ(layout_->GetChild(text, &found), S_OK);
    EXPECT_TRUE(Same(found, b));
    VARIANT other = TextKey(u"Image");
    // Text keys are compared case-sensitively, and a key that is not present gives
    // DISP_E_BADINDEX.
    EXPECT_EQ(layout_->GetChild(other, &found), DISP_E_BADINDEX);
    EXPECT_EQ(layout_->GetChild(Key(VT_I4, 4), &found), DISP_E_BADINDEX);
    VARIANT real;
    VariantInit(&real);
    real.vt = VT_R8;
    real.dblVal = 3;
    // A key that is neither an integer nor text is refused as an argument rather than looked up.
    EXPECT_EQ(layout_->GetChild(real, &found), E_INVALIDARG);
    // Both the object and its geometry are required.
    EXPECT_EQ(layout_->AddChild(Key(VT_I2, 5), nullptr, &whole_, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(layout_->AddChild(Key(VT_I2, 5), nullptr, nullptr, nullptr, a), E_POINTER);

    // A null object removes the key.
    ASSERT_EQ(layout_->SetChild(text, nullptr, nullptr), S_OK);
    EXPECT_EQ(layout_->GetChild(text, &found), DISP_E_BADINDEX);
    // The variants from TextKey are cleared so their strings are freed.
    VariantClear(&text);
    VariantClear(&other);
}

TEST_F(LayoutTest, ReplacingAChildKeepsItsPlaceAndOrder)
{
    const Geometry left(Units::Parent, 0.25, 0.5, 0.5, 1), right(Units::Parent, 0.75, 0.5, 0.5, 1);
    ASSERT_EQ(layout_->AddChild(Key(VT_I2, 0), nullptr, &left, nullptr, Element()), S_OK);
    ASSERT_EQ(layout_->AddChild(Key(VT_I2, 1), nullptr, &right, nullptr, Element()), S_OK);
    const ComPtr<IImage> replacement = Element();
    ASSERT_EQ(layout_->SetChild(Key(VT_I2, 0), nullptr, replacement), S_OK);

    const Geometry placed(Units::Inch, 2, 1, 4, 2);
    const std::vector<Geometry> children = ChildGeometries(image_, placed);
    ASSERT_EQ(children.size(), 2u);
    // The layout is four inches wide with its left edge at 0, so the parent-unit centres 0.25 and
    // 0.75 become 1 and 3 inches.
    EXPECT_DOUBLE_EQ(children[0].cx, 1.0) << "the replacement stands where the first child stood";
    EXPECT_DOUBLE_EQ(children[1].cx, 3.0);
    ComPtr<IUnknown> found;
    ASSERT_EQ(layout_->GetChild(Key(VT_I2, 0), &found), S_OK);
    EXPECT_TRUE(Same(found, replacement));
}

TEST_F(LayoutTest, ChildrenLandInTheLayoutsGeometry)
{
    // Each case gives the layout's frame, where the layout is drawn and the child as added, and
    // expects a geometry in page inches. In the first case the layout spans x 1..5 and y 1..3. The
    // child's centre 0.25, 0.5 therefore lands at 1 + 0.25 x 4 = 2 and 1 + 0.5 x 2 = 2, and its
    // size is 0.5 x 4 = 2 by 0.5 x 2 = 1.
    struct Case {
        const char* what;
        oztImage::ParentFrame frame;
        Geometry placed; // where the layout is drawn
        Geometry child;  // as added
        Geometry expected;
    } cases[] = {
        {"fractions of the layout", {}, {Units::Inch, 3, 2, 4, 2}, {Units::Parent, 0.25, 0.5, 0.5, 0.5},
         {Units::Inch, 2, 2, 2, 1}},
        {"inches in a frame stretched twice", {Units::Inch, 4, 2}, {Units::Inch, 4, 2, 8, 4},
         {Units::Inch, 1, 0.5, 1, 1}, {Units::Inch, 2, 1, 2, 2}},
        {"millimetres in a frame in inches", {Units::Inch, 4, 2}, {Units::Inch, 2, 1, 4, 2},
         {Units::Millimetre, 25.4, 25.4, 25.4, 12.7}, {Units::Inch, 1, 1, 1, 0.5}},
        {"inches in a frame without a size", {}, {Units::Inch, 2, 1, 4, 2}, {Units::Inch, 1, 0.5, 1, 1},
         {Units::Inch, 1, 0.5, 1, 1}},
        {"a turned layout turns its child about its centre", {Units::Inch, 4, 2},
         {Units::Inch, 4, 4, 4, 2, 0.25}, {Units::Inch, 3, 1, 1, 1},
         {Units::Inch, 4, 3, 1, 1, 0.25}},
        {"a child turned within a stretched frame", {Units::Inch, 4, 2}, {Units::Inch, 4, 2, 8, 2},
         {Units::Inch, 2, 1, 1, 2, 0.25}, {Units::Inch, 4, 2, 1, 4, 0.25}},
    };
    // In the second case the 4 x 2 frame is drawn 8 x 4, so each frame inch counts twice. In the
    // turned case, an unturned child would stand one inch right of the layout's centre (4, 4).
    // Turned with the layout, it lands at (4, 3), still one inch away, and takes the layout's
    // rotation. In the last case only x is stretched, and the expected size of 1 x 4 shows the
    // stretch falls on the turned child's height.
    for (const Case& c : cases) {
        auto layout = Create<ILayoutImage>(oztImage::CLSID_LayoutImage);
        ComQIPtr<IImage> image(layout);
        ASSERT_EQ(image->SetParentFrame(&c.frame), S_OK);
        ASSERT_EQ(layout->AddChild(Key(VT_I2, 0), nullptr, &c.child, nullptr, Element()), S_OK);
        const std::vector<Geometry> children = ChildGeometries(image, c.placed);
        ASSERT_EQ(children.size(), 1u) << c.what;
        const Geometry& g = children[0];
        EXPECT_EQ(g.units, c.expected.units) << c.what;
        EXPECT_NEAR(g.cx, c.expected.cx, 1e-9) << c.what;
        EXPECT_NEAR(g.cy, c.expected.cy, 1e-9) << c.what;
        EXPECT_NEAR(g.width, c.expected.width, 1e-9) << c.what;
        EXPECT_NEAR(g.height, c.expected.height, 1e-9) << c.what;
        // Rotation is compared exactly; the other values to within 1e-9.
        EXPECT_EQ(g.rotation, c.expected.rotation) << c.what;
    }
}

TEST_F(LayoutTest, ChangesOfChildrenAreReportedAsTheLayouts)
{
    const ComPtr<IImage> child = Element();
    ASSERT_EQ(layout_->AddChild(Key(VT_I2, 0), nullptr, &whole_, nullptr, child), S_OK);
    auto counter = ComPtr<ChangeCounter>::Adopt(ChangeCounter::Create());
    ComQIPtr<IConnectionPointContainer> container(layout_);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IID_IImageEvents, &point), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(static_cast<IImageEvents*>(counter.Get()), &cookie), S_OK);

    // A change of a child reaches the layout's listeners as a change of the layout.
    ASSERT_EQ(SetTag(child, u"name", _variant_t(long{1})), S_OK);
    EXPECT_EQ(counter->changes, 1);
    ASSERT_EQ(SetTag(image_, u"name", _variant_t(long{1})), S_OK);
    EXPECT_EQ(counter->changes, 2);
    // A removed child is no longer heard.
    ASSERT_EQ(layout_->SetChild(Key(VT_I2, 0), nullptr, nullptr), S_OK);
    // Removing the child is itself a change of the layout.
    EXPECT_EQ(counter->changes, 3);
    ASSERT_EQ(SetTag(child, u"name", _variant_t(long{2})), S_OK);
    EXPECT_EQ(counter->changes, 3);
    // A layout that hears itself passes its own change on once more, not
    // for ever.
    DWORD self = 0;
    ASSERT_EQ(point->Advise(image_, &self), S_OK);
    ASSERT_EQ(image_->SetIntProperty(5), S_OK);
    // From 3 the count rises by two: once for the layout's own change, and once more because the
    // layout, advised to itself, reports it again.
    EXPECT_EQ(counter->changes, 5);
    ASSERT_EQ(point->Unadvise(self), S_OK);
    ASSERT_EQ(point->Unadvise(cookie), S_OK);
}

// Cloning the two-lens page gives a layout with a new id and its own copies of the children.
TEST_F(LayoutTest, CloneCopiesChildrenAndKeepsSharedOnesShared)
{
    const TwoLensPage page = TwoLensPage::Build();
    ComPtr<IImage> clone;
    ASSERT_EQ(page.Image()->Clone(&clone), S_OK);
    ComQIPtr<ILayoutImage> copy(clone);
    ASSERT_TRUE(copy);
    GUID a{}, b{};
    page.Image()->GetId(&a);
    clone->GetId(&b);
    EXPECT_NE(a, b);
    ComPtr<IUnknown> original, placed, kept;
    ASSERT_EQ(page.root->GetChild(NumberKey(0), &original), S_OK);
    ASSERT_EQ(copy->GetChild(NumberKey(0), &placed), S_OK);
    VARIANT key = TextKey(u"image");
    ASSERT_EQ(copy->GetChild(key, &kept), S_OK);
    VariantClear(&key);
    // The copy's child under key 0 is a new object. In the copy, number key 0 and text key "image"
    // still name one object.
    EXPECT_FALSE(Same(original, placed));
    EXPECT_TRUE(Same(placed, kept));
    oztImage::ParentFrame frame;
    ASSERT_EQ(clone->GetParentFrame(&frame), S_OK);
    // The parent frame is copied along with the children.
    EXPECT_EQ(frame.width, kPageWidth);
    EXPECT_EQ(page.Image()->Clone(nullptr), E_POINTER);
}

} // namespace
