// The two page kinds without drawing: their names and titles, sizes,
// copies, placement and part modes, as the monitor and the output ask.
#include <gtest/gtest.h>

#include "Almek/Archive.h"
#include "Almek/MyException.h"
#include "TestPage.h"
#include "tazu/foundation/Options.h"
#include "tazu/page/PageBitmap.h"
#include "tazu/page/PageScript.h"
#include "tazu/rip/ImageFileScriptPrint.h"
#include "tazu/rip/JobPageRecord.h"

namespace {

// With the defaults, 600 x 300 pixels at 150 dpi make a 4 x 2 inch file.
std::shared_ptr<CImageFileBitmap> BitmapFound(const char16_t* path, LONG width = 600, LONG height = 300,
                                              LONG dpiX = 150, LONG dpiY = 150)
{
    auto source = std::make_shared<CImageSource>(path);
    return std::make_shared<CImageFileBitmap>(source, CString(u"file"), width, height, dpiX, dpiY, 0);
}

// A same-size pack given an id and a description; the description is what titles and names show.
CPacks::CPack NamedPack(const char16_t* id, const char16_t* description, float width, float height)
{
    CPacks::CPack pack = CPacks::CPack::SameSize(width, height);
    pack.id = id;
    pack.description = description;
    return pack;
}

// Sets the options' size-from-file flag for one test and puts it back.
class SizeFromFile {
public:
    // Copies every option value and changes only BmpSizeHeader. The destructor sets the whole copy
    // back, so each loop pass starts from the original options.
    explicit SizeFromFile(bool on) : saved_(GetOptions().Get())
    {
        COptions::Values values = saved_;
        values.BmpSizeHeader = on;
        GetOptions().Set(values);
    }
    ~SizeFromFile() { GetOptions().Set(saved_); }

private:
    COptions::Values saved_;
};

// The title is the file name with its extension, then ": " and the pack's description. The name
// drops the extension and a bracketed suffix at the end, then " - " and the description. A given
// page name replaces the file in both.
TEST(PageBitmap, TitleAndNameComeFromTheNameOrTheFileAndThePack)
{
    const struct {
        const char16_t* path;
        const char16_t* name;
        bool named; // through the "8x10" pack
        const char16_t* title;
        const char16_t* pageName;
    } cases[] = {
        {u"/hot/name.ext", u"", false, u"name.ext: same size", u"name - same size"},
        {u"/hot/photo(2).jpg", u"", false, u"photo(2).jpg: same size", u"photo - same size"},
        {u"/hot/a(b)c(3).jpg", u"", true, u"a(b)c(3).jpg: 8x10", u"a(b)c - 8x10"},
        // A bracket that opens the title is no suffix.
        {u"/hot/(2).jpg", u"", false, u"(2).jpg: same size", u"(2) - same size"},
        {u"/hot/x).jpg", u"", false, u"x).jpg: same size", u"x) - same size"},
        {u"/hot/name.ext", u"Order 5", true, u"Order 5: 8x10", u"Order 5 - 8x10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.path).ToUtf8() + " " + CString(c.name).ToUtf8());
        CPageBitmap page(BitmapFound(c.path), c.name);
        if (c.named)
            page.SetPack(NamedPack(u"AAAAAAAAAAAAAAAAAAAAAA", u"8x10", 8, 10));
        // For bitmap pages the full and the short title are the same text.
        EXPECT_EQ(page.GetTitle(true).ToUtf8(), CString(c.title).ToUtf8());
        EXPECT_EQ(page.GetTitle(false).ToUtf8(), CString(c.title).ToUtf8());
        EXPECT_EQ(page.GetName().ToUtf8(), CString(c.pageName).ToUtf8());
    }
}

// Pixel for pixel, 600 pixels at 300 dpi give 2 inches and at 600 dpi give 1. With the flag on, or
// with a resolution of 0 or below, the size comes from the file's own 150 dpi (4 x 2). A named
// pack gives its own 8 x 10 whatever the flag.
TEST(PageBitmap, PrintSizeFollowsThePackTheOptionsAndTheResolution)
{
    // 600 x 300 pixels stored at 150 dpi: 4 x 2 inches.
    const struct {
        const char* what;
        bool named;
        bool sizeFromFile;
        int dpi;
        float width, height;
    } cases[] = {
        {"pixel for pixel at 300 dpi", false, false, 300, 2, 1},
        {"pixel for pixel at 600 dpi", false, false, 600, 1, 0.5},
        {"sizes from the file", false, true, 300, 4, 2},
        {"a named pack ignores the flag", true, false, 300, 8, 10},
        {"a named pack with the flag", true, true, 300, 8, 10},
        // A resolution never set (0) gives the file's own size.
        {"no resolution", false, false, 0, 4, 2},
        {"a negative resolution", false, false, -300, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop, so the option is restored at the end of every case.
        const SizeFromFile option(c.sizeFromFile);
        CPageBitmap page(BitmapFound(u"/hot/a.jpg"), u"");
        page.SetPack(c.named ? NamedPack(u"AAAAAAAAAAAAAAAAAAAAAA", u"8x10", 8, 10)
                             : CPacks::CPack::SameSize(4, 2));
        const CPage::SIZEF size = page.GetPrintSize(c.dpi, c.dpi);
        EXPECT_FLOAT_EQ(size.cx, c.width);
        EXPECT_FLOAT_EQ(size.cy, c.height);
    }
}

TEST(PageBitmap, SizesCopiesAndClones)
{
    // A file that states no resolution is taken at 300 dpi.
    CPageBitmap page(BitmapFound(u"/hot/a.jpg", 900, 600, 0, 0), u"Named");
    EXPECT_FALSE(page.IsScript());
    EXPECT_FLOAT_EQ(page.GetWidth(), 3);
    EXPECT_FLOAT_EQ(page.GetHeight(), 2);
    EXPECT_EQ(page.GetCopies(), 1);
    // Without lenses the page is as large as the file.
    EXPECT_FLOAT_EQ(page.GetLayoutSize().cx, 3);
    EXPECT_FLOAT_EQ(page.GetLayoutSize().cy, 2);
    EXPECT_EQ(page.GetPosition(), 0);
    EXPECT_EQ(page.GetPartMode(), CPage::PART_WHOLE);

    page.SetCopies(4);
    // After this, the layout size follows the pack's 7 x 10; the crop and scale leave it
    // unchanged.
    page.SetPack(NamedPack(u"BBBBBBBBBBBBBBBBBBBBBB", u"2-5x7", 7, 10));
    CropScale crop;
    crop.x = 0.25;
    crop.scale = 2;
    page.SetCropScale(crop);
    EXPECT_EQ(page.GetCopies(), 4);
    EXPECT_FLOAT_EQ(page.GetLayoutSize().cx, 7);
    EXPECT_FLOAT_EQ(page.GetLayoutSize().cy, 10);

    // Clone returns a base pointer; the cast checks that the copy is still a bitmap page and not a
    // new page, since its id matches.
    const std::unique_ptr<CPage> clone = page.Clone();
    auto* copy = dynamic_cast<CPageBitmap*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetId() == page.GetId());
    EXPECT_EQ(copy->GetCopies(), 4);
    EXPECT_EQ(copy->GetPageName().ToUtf8(), "Named");
    // The file name is the last component of the path the source was made with.
    EXPECT_EQ(copy->GetFileName().ToUtf8(), "a.jpg");
    EXPECT_EQ(copy->GetPack().description.ToUtf8(), "2-5x7");
    EXPECT_TRUE(copy->GetCropScale() == crop);
}

// A job page item of a job named jobName.
std::shared_ptr<CImageFileScriptPrint> JobPage(const char16_t* jobName, const char16_t* pageName,
                                               const std::vector<double>& cuts = {})
{
    // The source's name becomes the job name. The record's copies (3), size (6 x 4) and position
    // (7) are what the page answers later.
    auto source = std::make_shared<CImageSource>(u"/hot/@job.kpj");
    source->name = jobName;
    JobPageRecord record;
    record.pageName = pageName;
    record.imageName = u"page1";
    record.copies = 3;
    record.width = 6;
    record.height = 4;
    record.position = 7;
    // Cut marks are added only when cuts are given; without them the page stays whole.
    if (!cuts.empty()) {
        ArchiveMemory out(256);
        // Writes the cut marks in archived form, one double and a byte per cut after a short
        // header, then reads them back into the record through the archive.
        out << WORD{0x0100} << BYTE{1} << LONG{3} << static_cast<DWORD>(cuts.size());
        for (double cut : cuts)
            out << cut << BYTE{1};
        ArchiveMemory in(out.Data(), out.Size());
        in >> record.cutMarks;
    }
    // The job name is passed to the item as well; the cut marks are set on the item too, and this
    // is where the page reads them.
    auto item = std::make_shared<CImageFileScriptPrint>(source, record, CString(u"detail"), CString(jobName));
    item->SetCutMarks(record.cutMarks);
    return item;
}

// The full title joins job and page with ": " and the name joins them with " - "; when either is
// empty, so is the separator. The short title and the description are the page name alone.
TEST(PageScript, TitlesAndNamesFromTheJobAndThePage)
{
    const struct {
        const char16_t* job;
        const char16_t* page;
        const char16_t* fullTitle;
        const char16_t* shortTitle;
        const char16_t* name;
    } cases[] = {
        {u"Smith", u"Page 1", u"Smith: Page 1", u"Page 1", u"Smith - Page 1"},
        {u"Smith", u"", u"Smith", u"", u"Smith"},
        {u"", u"Page 1", u"Page 1", u"Page 1", u"Page 1"},
        {u"", u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.job).ToUtf8() + "/" + CString(c.page).ToUtf8());
        CPageScript page(JobPage(c.job, c.page));
        EXPECT_EQ(page.GetTitle(true).ToUtf8(), CString(c.fullTitle).ToUtf8());
        EXPECT_EQ(page.GetTitle(false).ToUtf8(), CString(c.shortTitle).ToUtf8());
        EXPECT_EQ(page.GetName().ToUtf8(), CString(c.name).ToUtf8());
        EXPECT_EQ(page.GetDescription().ToUtf8(), CString(c.page).ToUtf8());
    }
}

// A job page takes copies, size and position from its record, and its print size does not depend
// on the resolution. Its pack has no lenses.
TEST(PageScript, SizePlacementCopiesAndParts)
{
    CPageScript whole(JobPage(u"Job", u"P"));
    EXPECT_TRUE(whole.IsScript());
    EXPECT_EQ(whole.GetCopies(), 3);
    EXPECT_FLOAT_EQ(whole.GetWidth(), 6);
    EXPECT_FLOAT_EQ(whole.GetHeight(), 4);
    EXPECT_FLOAT_EQ(whole.GetLayoutSize().cx, 6);
    EXPECT_FLOAT_EQ(whole.GetPrintSize(300, 300).cy, 4);
    EXPECT_EQ(whole.GetPosition(), 7);
    EXPECT_EQ(whole.GetPartMode(), CPage::PART_WHOLE) << "no cut marks";
    EXPECT_EQ(whole.GetPack().GetLensCount(), 0);

    // Two cuts switch the page to cut-marks mode with two positions.
    CPageScript cut(JobPage(u"Job", u"P", {2.0, 4.0}));
    EXPECT_EQ(cut.GetPartMode(), CPage::PART_CUT_MARKS);
    EXPECT_EQ(cut.GetCutMarks().GetPositions().size(), 2u);

    // The clone keeps the id, the title and the part mode.
    const std::unique_ptr<CPage> clone = cut.Clone();
    EXPECT_TRUE(clone->GetId() == cut.GetId());
    EXPECT_EQ(clone->GetTitle(true).ToUtf8(), "Job: P");
    EXPECT_EQ(clone->GetPartMode(), CPage::PART_CUT_MARKS);
}

// Each kind throws CMyException when given the other kind's item or a null item.
TEST(PageKinds, EachKindRefusesTheOtherKindsItem)
{
    EXPECT_THROW(CPageBitmap(JobPage(u"Job", u"P"), u""), CMyException);
    EXPECT_THROW(CPageScript(BitmapFound(u"/hot/a.jpg")), CMyException);
    EXPECT_THROW(CPageBitmap(nullptr, u""), CMyException);
    EXPECT_THROW(CPageScript(nullptr), CMyException);
}

} // namespace
