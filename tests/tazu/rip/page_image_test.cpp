// Job page images: loaded from the job's "@Images" and drawn, with the
// bitmaps their elements ask for served from "@Bitmaps".
#include "CountingStorage.h"
#include "RipFixture.h"
#include "oztImage/BitmapImage.h"
#include "oztImage/LayoutImage.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/com_error.h"
#include "platform/com/connection_point.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/drawing_objects.h"
#include "support/dib_info.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/rip/ImageFileScriptPrint.h"
#include "tazu/rip/JobFile.h"
#include "tazu/rip/JobPageRecord.h"
#include "tazu/rip/RuntimeObject.h"
#include "tools/jobwriter/PageImageContent.h"

using jobwriter::ElementContent;

namespace {

using Bgr = std::array<BYTE, 3>;
constexpr Bgr kWhite{255, 255, 255};
constexpr Bgr kGreen{0, 200, 0};
constexpr Bgr kBlue{200, 0, 0};
constexpr Bgr kRed{0, 0, 200};
constexpr Bgr kYellow{0, 200, 200};

constexpr int kDpi = 100;
constexpr double kPageWidth = 2.0;
constexpr double kPageHeight = 1.0;

// A white 24-bit memory surface of the page at kDpi.
class Surface {
public:
    Surface()
    {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info = Rgb24Info(kWidth, kHeight);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        previous_ = SelectObject(dc_, bitmap_);
        PatBlt(dc_, 0, 0, kWidth, kHeight, WHITENESS);
    }
    ~Surface()
    {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Draws the page over the whole surface.
    HRESULT Draw(IImage* page)
    {
        ImageDrawContext context;
        context.units = oztImage::Units::Inch;
        context.originX = kPageWidth / 2;
        context.originY = kPageHeight / 2;
        context.deviceOriginX = kWidth / 2.0;
        context.deviceOriginY = kHeight / 2.0;
        context.unitsPerPixelX = context.unitsPerPixelY = 1.0 / kDpi;
        context.deviceRect = RECT{0, 0, kWidth, kHeight};
        const oztImage::Geometry geometry(oztImage::Units::Inch, kPageWidth / 2, kPageHeight / 2, kPageWidth,
                                          kPageHeight);
        return page->Draw(dc_, &context, &geometry, nullptr, 0);
    }

    // The middle of one of the page's four half-inch columns.
    Bgr Column(int column) const
    {
        const int x = column * kWidth / 4 + kWidth / 8;
        const int y = kHeight / 2;
        const BYTE* p = bits_ + ((kWidth * 3 + 3) & ~3) * (kHeight - 1 - y) + 3 * x;
        return Bgr{p[0], p[1], p[2]};
    }

    static constexpr int kWidth = static_cast<int>(kPageWidth * kDpi);
    static constexpr int kHeight = static_cast<int>(kPageHeight * kDpi);

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    BYTE* bits_ = nullptr;
};

// A bitmap element in one of the page's four columns.
ElementContent Column(int column)
{
    ElementContent element;
    element.kind = ElementContent::Kind::Bitmap;
    element.geometry = oztImage::Geometry(oztImage::Units::Inch, 0.25 + 0.5 * column, 0.5, 0.5, 1.0);
    return element;
}

ElementContent Named(int column, const std::u16string& id)
{
    ElementContent element = Column(column);
    element.bitmapId = id;
    return element;
}

ElementContent Page(std::vector<ElementContent> columns)
{
    ElementContent page;
    page.kind = ElementContent::Kind::Layout;
    page.frame = oztImage::ParentFrame(oztImage::Units::Inch, kPageWidth, kPageHeight);
    page.children = std::move(columns);
    return page;
}

// The elements of a page that are connected to the page image's sink.
int Connections(IUnknown* element)
{
    return ConnectionCount(element, IID_IImageAccessEvents);
}

// The sink connected to an element.
ComPtr<oztImage::IImageAccessEvents> SinkOf(IUnknown* element)
{
    ComQIPtr<IConnectionPointContainer> container(element);
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(IID_IImageAccessEvents, &point), S_OK);
    ComPtr<IEnumConnections> connections;
    EXPECT_EQ(point->EnumConnections(&connections), S_OK);
    CONNECTDATA data{};
    if (connections->Next(1, &data, nullptr) != S_OK)
        return nullptr;
    ComPtr<IUnknown> sink = ComPtr<IUnknown>::Adopt(data.pUnk);
    ComPtr<oztImage::IImageAccessEvents> events;
    EXPECT_EQ(sink.QueryInterface(events), S_OK);
    return events;
}

// The middle of one of the page's four half-inch columns in a bitmap of
// the page at kDpi.
Bgr ColumnOf(IBitmap* bitmap, int column)
{
    LONG width = 0, height = 0, stride = 0;
    const BYTE* bits = nullptr;
    if (FAILED(bitmap->GetWidth(&width)) || FAILED(bitmap->GetHeight(&height)) ||
        FAILED(bitmap->GetStride(&stride)) || FAILED(bitmap->GetBits(&bits)) || width != Surface::kWidth ||
        height != Surface::kHeight || !bits)
        return Bgr{1, 2, 3};
    const int x = column * width / 4 + width / 8;
    const int y = height / 2;
    const BYTE* p = bits + static_cast<ptrdiff_t>(stride) * (height - 1 - y) + 3 * x;
    return Bgr{p[0], p[1], p[2]};
}

// The child under a column's key.
ComPtr<IUnknown> ChildOf(IImage* page, short column)
{
    ComQIPtr<ILayoutImage> layout(static_cast<IUnknown*>(page));
    ComPtr<IUnknown> child;
    EXPECT_EQ(layout->GetChild(_variant_t(column), &child), S_OK);
    return child;
}

class PageImages : public RipTest {
public:
    void SetUp() override
    {
        RipTest::SetUp();
        Put("a.png", MakePng(TestPicture::Flat(20, 20, kGreen[0], kGreen[1], kGreen[2])));
        Put("b.png", MakePng(TestPicture::Flat(20, 20, kBlue[0], kBlue[1], kBlue[2])));
        Put("d.png", MakePng(TestPicture::Flat(20, 20, kRed[0], kRed[1], kRed[2])));
        Put("seven.png", MakePng(TestPicture::Flat(20, 20, kYellow[0], kYellow[1], kYellow[2])));
    }

    // Pages: 0 "columns" with its own bitmaps, 1 the same image without,
    // 2 "odd" with its own bitmaps, 3 an image the job does not hold.
    CString WriteJobFile(const std::string& name, bool withImages = true, bool withBitmaps = true,
                         const std::u16string& kind = u"<print>")
    {
        jobwriter::JobContent job;
        job.kind = kind;
        job.name = u"Columns";
        auto page = [](const char16_t* name, const char16_t* image, DWORD flags) {
            jobwriter::PageContent content;
            content.pageName = name;
            content.imageName = image;
            content.flags = flags;
            content.width = kPageWidth;
            content.height = kPageHeight;
            return content;
        };
        job.pages = {page(u"Own", u"columns", 1), page(u"Plain", u"columns", 0), page(u"Odd", u"odd", 1),
                     page(u"Lost", u"nowhere", 1)};

        jobwriter::JobFileContent content;
        content.header = jobwriter::EncodeJobHeader(job);
        if (withImages) {
            ElementContent embedded = Column(3);
            embedded.bitmapFile = dir_.wide("d.png");
            ElementContent emptyId = Column(0);
            emptyId.tags.emplace_back(u"id", std::u16string());
            ElementContent numberId = Column(2);
            numberId.tags.emplace_back(u"id", LONG{7});
            content.images.emplace();
            content.images->push_back(
                {u"columns", Build(Page({Named(0, u"A"), Named(1, u"A"), Named(2, u"B"), embedded}))});
            content.images->push_back({u"odd", Build(Page({emptyId, Named(1, u"Z"), numberId, Named(3, u"A")}))});
        }
        if (withBitmaps) {
            content.bitmaps.emplace();
            content.bitmaps->push_back({u"A", Load("a.png")});
            content.bitmaps->push_back({u"B", Load("b.png")});
            content.bitmaps->push_back({u"7", Load("seven.png")});
        }
        return WriteJob(name, content);
    }

    ComPtr<IImage> Build(const ElementContent& content)
    {
        ComPtr<IImage> image;
        EXPECT_EQ(jobwriter::BuildPageImage(content, image), S_OK);
        return image;
    }

    ComPtr<IBitmap> Load(const std::string& name)
    {
        ComPtr<IBitmap> bitmap;
        EXPECT_EQ(jobwriter::LoadBitmapObject(dir_.wide(name), bitmap), S_OK);
        return bitmap;
    }

    static CImageFileScriptPrint& PageOf(const JobFileItems& job, int index)
    {
        return dynamic_cast<CImageFileScriptPrint&>(*job.items.at(index));
    }

    // The job's "@Bitmaps", opened as the page image opens it.
    static ComPtr<IStorage> BitmapsOf(const JobFileItems& job)
    {
        IStorage* root = nullptr;
        EXPECT_TRUE(SUCCEEDED(job.source->GetStorage(&root)));
        ComPtr<IStorage> bitmaps;
        EXPECT_EQ(root->OpenStorage(u"@Bitmaps", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &bitmaps),
                  S_OK);
        return bitmaps;
    }

    static IStorage* RootOf(const JobFileItems& job)
    {
        IStorage* root = nullptr;
        EXPECT_TRUE(SUCCEEDED(job.source->GetStorage(&root)));
        return root;
    }
};

} // namespace

TEST_F(PageImages, APageImageServesItsElementsTheirBitmapsFromTheJob)
{
    const JobFileItems job = OpenJobFile(WriteJobFile("@job.kpj"));
    ASSERT_EQ(job.items.size(), 4);
    std::shared_ptr<CImageFileScript::IMAGE> image = PageOf(job, 0).GetPageImage();
    ASSERT_TRUE(image);
    auto served = std::dynamic_pointer_cast<CImageFileScriptPrint::_IMAGE>(image);
    ASSERT_TRUE(served);
    // Three elements carry an id; the fourth holds its own bitmap.
    EXPECT_EQ(served->GetElementCount(), 3u);

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        Surface surface;
        ASSERT_EQ(surface.Draw(image->GetImage()), S_OK);
        EXPECT_EQ(surface.Column(0), kGreen);
        EXPECT_EQ(surface.Column(1), kGreen);
        EXPECT_EQ(surface.Column(2), kBlue);
        EXPECT_EQ(surface.Column(3), kRed);
    }
}

TEST_F(PageImages, ThePageAsABitmapShowsWhatThePrintedPageShows)
{
    const JobFileItems job = OpenJobFile(WriteJobFile("@job.kpj"));
    const struct {
        int page;
        Bgr columns[4];
    } cases[] = {
        {0, {kGreen, kGreen, kBlue, kRed}}, // its own bitmaps, served from "@Bitmaps"
        {1, {kWhite, kWhite, kWhite, kRed}}, // the same image, taking none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ComPtr<IBitmap> bitmap = PageOf(job, c.page).GetBitmap();
        ASSERT_TRUE(bitmap);
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(ColumnOf(bitmap, column), c.columns[column]) << column;
    }
    // Nothing of the job is held once the bitmap is made: the page image
    // that prints the page opens "@Bitmaps" again.
    EXPECT_TRUE(BitmapsOf(job));
}

TEST_F(PageImages, APageWithoutItsOwnBitmapsIsServedNothing)
{
    const JobFileItems job = OpenJobFile(WriteJobFile("@job.kpj"));
    std::shared_ptr<CImageFileScript::IMAGE> image = PageOf(job, 1).GetPageImage();
    ASSERT_TRUE(image);
    EXPECT_FALSE(std::dynamic_pointer_cast<CImageFileScriptPrint::_IMAGE>(image));
    Surface surface;
    ASSERT_EQ(surface.Draw(image->GetImage()), S_OK);
    EXPECT_EQ(surface.Column(0), kWhite);
    EXPECT_EQ(surface.Column(2), kWhite);
    EXPECT_EQ(surface.Column(3), kRed);
}

TEST_F(PageImages, AJobWithoutBitmapsGivesItsPagesPlainImages)
{
    const JobFileItems job = OpenJobFile(WriteJobFile("@job.kpj", true, false));
    std::shared_ptr<CImageFileScript::IMAGE> image = PageOf(job, 0).GetPageImage();
    ASSERT_TRUE(image);
    EXPECT_FALSE(std::dynamic_pointer_cast<CImageFileScriptPrint::_IMAGE>(image));
}

TEST_F(PageImages, ElementsWithoutAnIdAreNotServedAndMissingBitmapsLeaveTheirPlaceEmpty)
{
    const JobFileItems job = OpenJobFile(WriteJobFile("@job.kpj"));
    std::shared_ptr<CImageFileScript::IMAGE> image = PageOf(job, 2).GetPageImage();
    auto served = std::dynamic_pointer_cast<CImageFileScriptPrint::_IMAGE>(image);
    ASSERT_TRUE(served);
    // "Z", 7 (as text) and "A"; not the empty id.
    EXPECT_EQ(served->GetElementCount(), 3u);

    Surface surface;
    ASSERT_EQ(surface.Draw(image->GetImage()), S_OK);
    EXPECT_EQ(surface.Column(0), kWhite);
    EXPECT_EQ(surface.Column(1), kWhite);
    EXPECT_EQ(surface.Column(2), kYellow);
    EXPECT_EQ(surface.Column(3), kGreen);

    // The sink answers its own elements 1 and any other 0.
    const ComPtr<IImage> page = image->GetImage();
    ComPtr<oztImage::IImageAccessEvents> sink = SinkOf(ChildOf(page, 2));
    ASSERT_TRUE(sink);
    ComQIPtr<IImage> registered(ChildOf(page, 2));
    ComQIPtr<IImage> stranger(ChildOf(page, 0));
    EXPECT_EQ(Connections(stranger), 0);
    EXPECT_EQ(sink->OnBitmapWanted(registered), S_FALSE);
    EXPECT_EQ(sink->OnBitmapWanted(stranger), S_OK);
    EXPECT_EQ(sink->OnBitmapReleased(registered), S_OK);
    EXPECT_EQ(sink->OnReserved(nullptr), S_FALSE);

    // Once the page image is gone no element is connected, and a sink that
    // someone kept answers as for a stranger.
    image.reset();
    served.reset();
    for (short column = 0; column < 4; ++column)
        EXPECT_EQ(Connections(ChildOf(page, column)), 0);
    EXPECT_EQ(sink->OnBitmapWanted(registered), S_OK);
}

TEST_F(PageImages, TheLastBitmapLoadedIsKeptForTheNextElementThatNamesIt)
{
    const JobFileItems job = OpenJobFile(WriteJobFile("@job.kpj"));
    std::shared_ptr<CImageFileScript::IMAGE> plain = PageOf(job, 1).GetPageImage();
    ASSERT_TRUE(plain);

    // Drawn in column order: "A" twice in a row, then "B": two loads.
    {
        auto counting = ComPtr<CountingStorage>::Adopt(CountingStorage::Create(BitmapsOf(job)));
        CImageFileScriptPrint::_IMAGE image(plain->GetImage(), RootOf(job), counting.Get());
        Surface surface;
        ASSERT_EQ(surface.Draw(image.GetImage()), S_OK);
        EXPECT_EQ(surface.Column(1), kGreen);
        EXPECT_EQ(counting->Opened(u"A"), 1);
        EXPECT_EQ(counting->Opened(u"B"), 1);
    }

    auto counting = ComPtr<CountingStorage>::Adopt(CountingStorage::Create(BitmapsOf(job)));
    CImageFileScriptPrint::_IMAGE image(plain->GetImage(), RootOf(job), counting.Get());
    ComPtr<IBitmapImage> element;
    ASSERT_EQ(CreateRuntimeObject(oztImage::CLSID_BitmapImage, element), S_OK);
    // A, B, A: only one bitmap is kept, so three loads.
    EXPECT_TRUE(image.LoadBitmap(element, u"A"));
    EXPECT_TRUE(image.LoadBitmap(element, u"B"));
    EXPECT_TRUE(image.LoadBitmap(element, u"A"));
    EXPECT_EQ(counting->Opened(u"A"), 2);
    EXPECT_EQ(counting->Opened(u"B"), 1);
    // A bitmap that is not there leaves the cache as it was.
    EXPECT_FALSE(image.LoadBitmap(element, u"Z"));
    EXPECT_TRUE(image.LoadBitmap(element, u"A"));
    EXPECT_EQ(counting->Opened(u"A"), 2);
    EXPECT_EQ(counting->Opened(u"Z"), 1);
    EXPECT_FALSE(image.LoadBitmap(nullptr, u"A"));
}

TEST_F(PageImages, AnElementTakenOutOfThePageStaysUntilItIsDisconnected)
{
    const JobFileItems job = OpenJobFile(WriteJobFile("@job.kpj"));
    std::shared_ptr<CImageFileScript::IMAGE> image = PageOf(job, 0).GetPageImage();
    ASSERT_TRUE(std::dynamic_pointer_cast<CImageFileScriptPrint::_IMAGE>(image));
    // The page lets go of its first element; the page image still has to
    // disconnect from it.
    ComQIPtr<ILayoutImage> layout(static_cast<IUnknown*>(image->GetImage().Get()));
    ASSERT_EQ(layout->SetChild(_variant_t(short{0}), nullptr, nullptr), S_OK);
    layout.Reset();
    image.reset();
}

TEST_F(PageImages, EveryPageImageOfAJobIsMadeFromTheOneOpenStorage)
{
    const JobFileItems job = OpenJobFile(WriteJobFile("@job.kpj"));
    // The second and later opens answer S_FALSE: the storage was open.
    auto first = PageOf(job, 0).GetPageImage();
    auto second = PageOf(job, 0).GetPageImage();
    auto third = PageOf(job, 1).GetPageImage();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_TRUE(third);
    EXPECT_NE(first->GetImage().Get(), second->GetImage().Get());

    // The page as a bitmap: drawn on white at the runtime's preview
    // resolution.
    ComPtr<IBitmap> bitmap = PageOf(job, 0).GetBitmap();
    ASSERT_TRUE(bitmap);
    LONG width = 0;
    LONG height = 0;
    EXPECT_EQ(bitmap->GetWidth(&width), S_OK);
    EXPECT_EQ(bitmap->GetHeight(&height), S_OK);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
}

TEST_F(PageImages, AJobThatCannotBeDrawnGivesNoPageImage)
{
    {
        const JobFileItems job = OpenJobFile(WriteJobFile("@bare.kpj", false));
        ASSERT_TRUE(job.source);
        EXPECT_FALSE(PageOf(job, 0).GetPageImage());
        EXPECT_FALSE(PageOf(job, 0).GetBitmap());
    }
    {
        // Replaced after the scan by a file that is no print job.
        const JobFileItems job = OpenJobFile(WriteJobFile("@job.kpj"));
        ASSERT_TRUE(job.source);
        WriteJobFile("@job.kpj", true, true, u"<spool>");
        EXPECT_FALSE(PageOf(job, 0).GetPageImage());
    }
    {
        // Gone since the scan.
        const JobFileItems job = OpenJobFile(WriteJobFile("@gone.kpj"));
        std::filesystem::remove(Path("@gone.kpj"));
        EXPECT_FALSE(PageOf(job, 0).GetPageImage());
        EXPECT_FALSE(PageOf(job, 0).GetBitmap());
    }
    {
        // A page whose image the job does not hold: the runtime's failure
        // reaches the caller.
        const JobFileItems job = OpenJobFile(WriteJobFile("@job.kpj"));
        EXPECT_THROW(PageOf(job, 3).GetPageImage(), _com_error);
    }
}

TEST_F(PageImages, OnlyPrintPagesHavePageImages)
{
    class Script final : public CImageFileScript {
    public:
        explicit Script(const JobPageRecord& record) : CImageFileScript(nullptr, record, u"", u"") {}
        ComPtr<IBitmap> GetBitmap() override { return nullptr; }
        bool PrintWhole() const override { return true; }
    };
    JobPageRecord record;
    record.pageName = u"p";
    Script script(record);
    EXPECT_FALSE(script.GetPageImage());
    EXPECT_TRUE(script.IsScript());
}
