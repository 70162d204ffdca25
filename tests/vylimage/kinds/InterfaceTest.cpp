// The kinds' interfaces: what each answers, the grid's and the fill's
// values, and rendering into a display list.
#include <cmath>
#include <cstring>

#include "KindsFixture.h"
#include "oztImage/DisplayList.h"
#include "oztImage/ImageEffectible.h"
#include "oztImage/ImageFlags.h"
#include "oztImage/ImagePersistStream.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/activation.h"
#include "platform/com/connection_point.h"
#include "platform/com/error_info.h"
#include "platform/com/ole_run.h"
#include "platform/com/persist.h"
#include "platform/com/variant.h"
#include "vylimage/src/FillImageInterface.h"
#include "vylimage/src/GridImageInterfaces.h"
#include "vylimage/src/ImageClassIds.h"

namespace {

using InterfaceTest = KindsTest;

// True only when QueryInterface succeeds and also hands back a non-null pointer.
bool Answers(IUnknown* object, REFIID riid)
{
    ComPtr<IUnknown> part;
    return SUCCEEDED(object->QueryInterface(riid, part.AsVoid())) && part;
}

// Leaves error information on the thread, to see whether a call clears it.
void LeaveErrorInfo()
{
    // An empty error object is enough; only whether it is present on the thread matters.
    ComPtr<ICreateErrorInfo> create;
    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    ComQIPtr<IErrorInfo> info(create);
    ASSERT_EQ(SetErrorInfo(0, info), S_OK);
}

bool ThreadHasErrorInfo()
{
    ComPtr<IErrorInfo> info;
    // GetErrorInfo returns S_FALSE when there is none, and it also takes the object off the
    // thread.
    const HRESULT hr = GetErrorInfo(0, &info);
    return hr == S_OK && info;
}

TEST_F(InterfaceTest, EachKindAnswersTheCommonInterfacesAndItsOwn)
{
    for (const KindCase& c : KindCases()) {
        ComPtr<IImage> image = NewImage(*c.clsid);
        ASSERT_TRUE(image) << c.name;
        for (const IID* riid : {&IID_IImage, &IID_IImageEvents, &IID_IImageFlags, &IID_IConnectionPointContainer,
                                &IID_IImagePersistStream, c.kindInterface})
            EXPECT_TRUE(Answers(image, *riid)) << c.name;
        // The kinds answer the image persist interface only, not plain IPersistStream.
        EXPECT_FALSE(Answers(image, IID_IPersistStream)) << c.name;
        // Of all the kinds, only the fill answers the effectible interface.
        EXPECT_EQ(Answers(image, IID_IImageEffectible), *c.clsid == vylimage::CLSID_FillImage) << c.name;
        // Kinds are told apart by the address of their kind interface id, so no kind answers
        // another's.
        for (const KindCase& other : KindCases()) {
            if (other.kindInterface != c.kindInterface) {
                EXPECT_FALSE(Answers(image, *other.kindInterface)) << c.name << " answers " << other.name;
            }
        }
        ComQIPtr<IImagePersistStream> persist(image);
        CLSID clsid{};
        ASSERT_EQ(persist->GetClassID(&clsid), S_OK);
        EXPECT_EQ(clsid, *c.clsid) << c.name;
        // A null out pointer is refused rather than written through.
        EXPECT_EQ(persist->GetClassID(nullptr), E_POINTER) << c.name;
        ULARGE_INTEGER size{};
        // Size estimation is not offered by any kind.
        EXPECT_EQ(persist->GetSizeMax(&size), E_NOTIMPL) << c.name;
    }
}

TEST_F(InterfaceTest, GridCountsAreStoredAsGivenAndNullPointersRefused)
{
    ComPtr<IGridImage> grid = New<IGridImage>(vylimage::CLSID_GridImage);
    short columns = 0, rows = 0;
    ASSERT_EQ(grid->GetColumns(&columns), S_OK);
    ASSERT_EQ(grid->GetRows(&rows), S_OK);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(rows, 2);
    // Rows get -value - 1 so they always differ from columns: 0 gives -1, 32767 gives -32768 and
    // -32768 gives 32767, all within a short.
    for (short value : {short(0), short(-5), short(32767), short(-32768)}) {
        ASSERT_EQ(grid->SetColumns(value), S_OK);
        ASSERT_EQ(grid->SetRows(static_cast<short>(-value - 1)), S_OK);
        grid->GetColumns(&columns);
        grid->GetRows(&rows);
        EXPECT_EQ(columns, value);
        EXPECT_EQ(rows, static_cast<short>(-value - 1));
    }
    // The thread holds error information before the failing call, so finding none afterwards shows
    // the call cleared it.
    LeaveErrorInfo();
    EXPECT_EQ(grid->GetColumns(nullptr), E_POINTER);
    EXPECT_FALSE(ThreadHasErrorInfo());
    // The previous check consumed the information, so it is set again.
    LeaveErrorInfo();
    EXPECT_EQ(grid->GetRows(nullptr), E_POINTER);
    EXPECT_FALSE(ThreadHasErrorInfo());
}

TEST_F(InterfaceTest, FillValuesAreStoredUncheckedAndReadBack)
{
    ComPtr<IFillImage> fill = New<IFillImage>(vylimage::CLSID_FillImage);
    float opacity = 0, angle = 0, extra = -1;
    LONG type = -1;
    COLORREF first = 0, second = 0;
    ASSERT_EQ(fill->GetOpacity(&opacity), S_OK);
    ASSERT_EQ(fill->GetFillType(&type), S_OK);
    ASSERT_EQ(fill->GetAngle(&angle), S_OK);
    ASSERT_EQ(fill->GetFirstColor(&first), S_OK);
    ASSERT_EQ(fill->GetSecondColor(&second), S_OK);
    ASSERT_EQ(fill->GetExtra(&extra), S_OK);
    // The defaults of a new fill.
    EXPECT_EQ(opacity, 1.0f);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(angle, 0.75f);
    EXPECT_EQ(first, 0x808080u);
    EXPECT_EQ(second, 0x404040u);
    EXPECT_EQ(extra, 0.0f);

    // Out-of-range values are stored unchecked: a negative opacity, an unknown fill type, a NaN
    // angle, and colours whose top byte is set.
    ASSERT_EQ(fill->PutOpacity(-3.0f), S_OK);
    ASSERT_EQ(fill->PutFillType(99), S_OK);
    ASSERT_EQ(fill->PutAngle(std::nanf("")), S_OK);
    ASSERT_EQ(fill->PutColors(0xFF123456, 0x01000000), S_OK);
    fill->GetOpacity(&opacity);
    fill->GetFillType(&type);
    fill->GetAngle(&angle);
    fill->GetFirstColor(&first);
    fill->GetSecondColor(&second);
    EXPECT_EQ(opacity, -3.0f);
    EXPECT_EQ(type, 99);
    // NaN never compares equal, so it is checked by its class.
    EXPECT_TRUE(std::isnan(angle));
    EXPECT_EQ(first, 0xFF123456u);
    EXPECT_EQ(second, 0x01000000u);

    // Reading into nothing is refused rather than written through.
    EXPECT_EQ(fill->GetOpacity(nullptr), E_POINTER);
    EXPECT_EQ(fill->GetFillType(nullptr), E_POINTER);
    EXPECT_EQ(fill->GetAngle(nullptr), E_POINTER);
    EXPECT_EQ(fill->GetFirstColor(nullptr), E_POINTER);
    EXPECT_EQ(fill->GetSecondColor(nullptr), E_POINTER);
    EXPECT_EQ(fill->GetExtra(nullptr), E_POINTER);
}

TEST_F(InterfaceTest, EachKindRendersOneItemCarryingItself)
{
    for (const KindCase& c : KindCases()) {
        ComPtr<IImage> image = NewImage(*c.clsid);
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(CoCreateInstance(oztImage::CLSID_DisplayList, nullptr, CLSCTX_ALL, IID_IUnknown, unknown.AsVoid()),
                  S_OK);
        // The list is put into the running state before anything is rendered into it.
        ASSERT_EQ(OleRun(unknown.Get()), S_OK);
        ComQIPtr<IDisplayList> list(unknown);
        const oztImage::Geometry geometry = Inches();
        // Rendered twice with the once-per-list flag, so the count of 1 below shows that the
        // second render adds nothing.
        ASSERT_EQ(image->Render(list, nullptr, &context_, &geometry, nullptr, oztImage::kRenderOncePerList), S_OK);
        ASSERT_EQ(image->Render(list, nullptr, &context_, &geometry, nullptr, oztImage::kRenderOncePerList), S_OK);
        LONG count = 0;
        ASSERT_EQ(list->GetCount(&count), S_OK);
        ASSERT_EQ(count, 1) << c.name;
        // The list takes its index as a VARIANT holding a 4-byte integer, here 0 for the first
        // item.
        VARIANT index;
        VariantInit(&index);
        index.vt = VT_I4;
        index.lVal = 0;
        ComPtr<IUnknown> item;
        ASSERT_EQ(list->GetItem(index, &item), S_OK);
        ComQIPtr<IRenderItem> rendered(item);
        ComPtr<IImage> placed;
        ASSERT_EQ(rendered->GetImage(&placed), S_OK);
        // Identity is compared through IUnknown, so the item must hold the image itself, not a
        // copy or another of its interfaces.
        EXPECT_TRUE(com::SameObject(placed.Get(), image.Get())) << c.name;
    }
}

} // namespace
