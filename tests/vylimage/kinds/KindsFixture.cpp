/*
 * Builds the pieces shared by the kinds tests: the table of the seven kinds with their schema
 * words and default content, the expected bytes that come before every kind's content, and the
 * fixture's helpers. SetUp must run first, because it initialises COM and loads the two libraries
 * that the CoCreateInstance call in NewImage depends on. TearDown releases the runtime before it
 * uninitialises COM. Load and IsDirty both reach the object through IImagePersistStream. Paint
 * fills a surface before a draw so that any darkening can be measured against a known colour.
 */
#include "KindsFixture.h"

#include "oztImage/ImagePersistStream.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/memory_stream.h"
#include "platform/com/ole_run.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/handles.h"
#include "support/record_bytes.h"
#include "vylimage/src/CompositeImageInterfaces.h"
#include "vylimage/src/FillImageInterface.h"
#include "vylimage/src/GridImageInterfaces.h"
#include "vylimage/src/ImageClassIds.h"

using test_support::Record;

const std::vector<KindCase>& KindCases()
{
    // Built once on the first call and kept for the life of the process, so every test walks the
    // same entries in the same order.
    static const std::vector<KindCase> cases = {
        {"blocks area", &vylimage::CLSID_CompositeBlocksAreaImage, vylimage::kCompositeBlocksAreaProgId,
         &ICompositeBlocksAreaImage::iid, 0x0200, {}},
        {"featured", &vylimage::CLSID_CompositeFeaturedImage, vylimage::kCompositeFeaturedProgId,
         &ICompositeFeaturedImage::iid, 0x0200, {}},
        {"main block", &vylimage::CLSID_CompositeMainBlockImage, vylimage::kCompositeMainBlockProgId,
         &ICompositeMainBlockImage::iid, 0x0200, {}},
        {"unfeatured", &vylimage::CLSID_CompositeUnfeaturedImage, vylimage::kCompositeUnfeaturedProgId,
         &ICompositeUnfeaturedImage::iid, 0x0200, {}},
        {"spacer", &vylimage::CLSID_SpacerImage, vylimage::kSpacerProgId, &ISpacerImage::iid, 0x0200, {}},
        // Two 16-bit counts, columns first.
        {"grid", &vylimage::CLSID_GridImage, vylimage::kGridProgId, &IGridImage::iid, 0x0100,
         Record().Word(2).Word(2).bytes},
        // Opacity, type, angle, the two colours and the extra value.
        {"fill", &vylimage::CLSID_FillImage, vylimage::kFillProgId, &IFillImage::iid, 0x0100,
         Record().Float(1.0f).Dword(0).Float(0.75f).Dword(0x808080).Dword(0x404040).Float(0.0f).bytes},
    };
    return cases;
}

std::vector<BYTE> CommonPart(WORD schema, const GUID& id)
{
    Record r;
    // The id is written field by field, Data1 through Data4, so the expected bytes match the
    // object's own id as read through GetId.
    r.Word(schema).Dword(id.Data1).Word(id.Data2).Word(id.Data3);
    for (BYTE b : id.Data4)
        r.Byte(b);
    r.Dword(0).Dword(0);
    // A new object's save must equal these bytes exactly, so any change to the default frames
    // written here breaks every case that uses CommonPart.
    r.Word(0x0100).Dword(2).Word(0).Double(1.0).Word(0).Double(1.0).Word(0).Double(0.0);
    r.Word(0x0100).Dword(2).Word(0).Double(0.5).Word(0).Double(0.5);
    return r.bytes;
}

void KindsTest::SetUp()
{
    // S_OK is required rather than S_FALSE, so a thread that already had COM fails here, and the
    // ASSERT in SetUp stops the test.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    runtime_ = std::make_unique<jobwriter::ImageRuntime>(IMAGECORE_LIBRARY_PATH, VYLIMAGE_LIBRARY_PATH);
}

void KindsTest::TearDown()
{
    // Released before CoUninitialize so that the libraries' objects go away while COM is still
    // running.
    runtime_.reset();
    CoUninitialize();
}

ComPtr<IImage> KindsTest::NewImage(const CLSID& clsid)
{
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, unknown.AsVoid()), S_OK);
    ComPtr<IImage> image;
    if (unknown) {
        EXPECT_EQ(OleRun(unknown.Get()), S_OK);
        EXPECT_EQ(unknown.QueryInterface(image), S_OK);
    }
    return image;
}

HRESULT KindsTest::Load(IUnknown* image, const std::vector<BYTE>& record)
{
    ComPtr<IImagePersistStream> persist;
    HRESULT hr = image->QueryInterface(IID_IImagePersistStream, persist.AsVoid());
    ComPtr<IStream> stream;
    if (SUCCEEDED(hr))
        hr = CreateMemoryStreamOnBytes(record.data(), static_cast<ULONG>(record.size()), &stream);
    if (SUCCEEDED(hr))
        hr = persist->Load(stream.Get());
    return hr;
}

HRESULT KindsTest::IsDirty(IUnknown* image)
{
    ComPtr<IImagePersistStream> persist;
    EXPECT_EQ(image->QueryInterface(IID_IImagePersistStream, persist.AsVoid()), S_OK);
    return persist ? persist->IsDirty() : E_NOINTERFACE;
}

void KindsTest::Paint(TestSurface& surface, COLORREF colour)
{
    const gdi::BrushHandle brush(CreateSolidBrush(colour));
    const RECT all{0, 0, surface.Width(), surface.Height()};
    FillRect(surface.Dc(), &all, brush.get());
}
