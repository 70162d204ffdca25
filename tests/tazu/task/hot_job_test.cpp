// What the pages built from a hot folder's files take from the folder.
#include "HotFixture.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/page/PageBitmap.h"
#include "tazu/page/PageScript.h"

// The count is read from the last parenthesised group, so "@a(2)b(12)" gives 12. Leading zeros are
// allowed ("007" gives 7), and the digits stop at the first non-digit ("2x" gives 2). The name
// must start with '@'.
TEST(CopiesFromFileName, OnlyACountOfOneTo9999InParenthesesCounts)
{
    struct Case {
        const char16_t* name;
        int copies;
    };
    // A copies value of 0 means no count is taken. This covers counts outside 1 to 9999, counts
    // too large for 32 or 64 bits, signs, spaces, empty or unclosed parentheses, and names not
    // starting with '@'.
    const Case cases[] = {
        {u"@photo(3).kpj", 3},
        {u"@photo(3)", 3},
        {u"@a(2)b(12).kpj", 12},
        {u"@a(9999).kpj", 9999},
        {u"@a(10000).kpj", 0},
        {u"@a(4294967299).kpj", 0},
        {u"@a(99999999999999999999).kpj", 0},
        {u"@a(-2).kpj", 0},
        {u"@a(+2).kpj", 0},
        {u"@a( 2).kpj", 0},
        {u"@a(0).kpj", 0},
        {u"@a(007).kpj", 7},
        {u"@a(2x).kpj", 2},
        {u"@a().kpj", 0},
        {u"@a(3.kpj", 0},
        {u"@a)3(.kpj", 0},
        {u"(3).kpj", 0},
        {u"@(3).kpj", 3},
        {u"@photo.kpj", 0},
        {u"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CopiesFromFileName(c.name), c.copies) << CString(c.name).ToUtf8();
}

TEST_F(HotTest, ABitmapPageTakesTheFolderSettings)
{
    CPacks packs;
    ASSERT_TRUE(packs.Load()); // the default packs
    ASSERT_GT(packs.GetCount(), 0);
    // The first of the loaded default packs is the one a folder names by its id in the named
    // cases.
    const CPacks::CPack& named = packs.GetPack({0, {}});

    General corrections;
    ASSERT_TRUE(corrections.Set(1, -2, 3, 4, -5, 6));
    struct Case {
        const char* what;
        const char* name;
        BYTE copiesFromFileName;
        SHORT copies;
        bool namedPack;
        int expectedCopies;
    };
    // Copies come from the name only when copiesFromFileName is set and the name holds a valid
    // count. Otherwise the folder's copies are used, raised to 1 when they are 0 or less. For
    // example, "@p(4).kpj" with the flag set gives 4, and with the flag cleared gives the folder's
    // 2.
    const Case cases[] = {
        {"copies from the name", "@p(4).kpj", 1, 2, true, 4},
        {"no count in the name", "@p.kpj", 1, 2, false, 2},
        {"a count out of range", "@p(-4).kpj", 1, 2, false, 2},
        {"the name not asked", "@p(4).kpj", 0, 2, false, 2},
        {"no copies at all", "@p.kpj", 1, 0, false, 1},
        {"fewer than none", "@p.kpj", 1, -3, false, 1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::copy_file(kJobFixtures / "red.png", dir / c.name);
        // Each case starts from the fixture's folder settings, pointed at its own temporary
        // directory.
        CHotFolder folder = folder_;
        folder.path = Wide(dir.path().string());
        folder.copiesFromFileName = c.copiesFromFileName;
        folder.copies = c.copies;
        folder.corrections = corrections;
        folder.cropScale = CropScale{0.25, -0.5, 2.0};
        // An unknown pack id leaves the page with an unnamed pack of one lens the size of the
        // page, as the else branch checks.
        folder.packId = c.namedPack ? named.id : CString(u"no such pack");
        folder.afterPrinting = AfterPrinting::Move;
        folder.subfolder = u"done/";
        MakeTask(packs);
        // Only the second pass is expected to report the file as found.
        Pass({folder});
        ASSERT_EQ(Pass({folder}).found, 1) << c.what;
        const CHotTask::BATCH batch = task_->GetFoundBatch();
        ASSERT_EQ(batch.pages.size(), 1) << c.what;
        const auto* page = dynamic_cast<const CPageBitmap*>(batch.pages[0].get());
        ASSERT_NE(page, nullptr) << c.what;
        EXPECT_EQ(page->GetCopies(), c.expectedCopies) << c.what;
        EXPECT_EQ(page->GetCorrections(), corrections) << c.what;
        EXPECT_EQ(page->GetCropScale(), (CropScale{0.25, -0.5, 2.0})) << c.what;
        const CPacks::CPack pack = page->GetPack();
        if (c.namedPack) {
            EXPECT_EQ(pack.id, named.id) << c.what;
            EXPECT_EQ(pack.GetLensCount(), named.GetLensCount()) << c.what;
        } else {
            // The unnamed pack of the page's own size.
            EXPECT_TRUE(pack.id.IsEmpty()) << c.what;
            ASSERT_EQ(pack.GetLensCount(), 1) << c.what;
            EXPECT_FLOAT_EQ(pack.GetLens(0).cx, page->GetWidth()) << c.what;
            EXPECT_FLOAT_EQ(pack.GetLens(0).cy, page->GetHeight()) << c.what;
        }
        EXPECT_EQ(batch.source->GetAction(), AfterPrinting::Move) << c.what;
        // The subfolder is set as "done/" but comes back without the trailing slash.
        EXPECT_EQ(batch.source->GetSubfolder(), CString(u"done")) << c.what;
    }
}

TEST_F(HotTest, JobPagesTakeTheFolderCorrectionsAndTheJobsCopies)
{
    General corrections;
    ASSERT_TRUE(corrections.Set(-1, 2, -3, 5, 7, 0));
    folder_.corrections = corrections;
    folder_.copies = 9;
    folder_.afterPrinting = AfterPrinting::Prefix;
    folder_.prefix = u"~";
    // Neither the folder's 9 copies nor the (5) in the name override the 2 copies set inside the
    // job. The job yields two script pages.
    Copy("layout1.kpj", "@job(5).kpj");
    const CHotTask::BATCH batch = ClaimNext();
    ASSERT_EQ(batch.pages.size(), 2);
    EXPECT_EQ(batch.pages[0]->GetCopies(), 2) << "the job's count, not the folder's or the name's";
    for (const auto& page : batch.pages) {
        EXPECT_NE(dynamic_cast<const CPageScript*>(page.get()), nullptr);
        EXPECT_EQ(page->GetCorrections(), corrections);
    }
    EXPECT_EQ(batch.source->GetAction(), AfterPrinting::Prefix);
    EXPECT_EQ(batch.source->GetPrefix(), CString(u"~"));
}
