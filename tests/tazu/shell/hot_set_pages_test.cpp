// The pages of a hot folder's settings: what each shows of a record and
// what it stores back, the enabling of their controls, the reset bitmaps
// and the folder browser.
#include "hot_page_fixture.h"

#include <cmath>
#include <limits>

#include <QComboBox>
#include <QTabWidget>

#include "tazu/shell/PageHotSetAfterDlg.h"
#include "tazu/shell/PageHotSetBatchDlg.h"
#include "tazu/shell/PageHotSetBeforeDlg.h"

namespace hot_page_test {
namespace {

using Before = CPageHotSetBeforeDlg;
using Batch = CPageHotSetBatchDlg;
using After = CPageHotSetAfterDlg;

// Adds helpers that open the tab on given records, store the shown folder, and read the
// pending-change state and the Batch enabling.
class HotSetPagesTest : public HotPageTest {
protected:
    // Opens the tab on the records and selects the first.
    void OpenOn(const QList<CHotFolder>& folders)
    {
        HotFolders = folders;
        Open();
        ClickRow(0);
    }
    // What the shown folder becomes when it is stored as it stands.
    CHotFolder Stored()
    {
        // SaveCurrent writes the pages' fields into HotFolders at the current index, so the
        // returned copy shows any clamping and rounding done on store.
        page_->SaveCurrent();
        return HotFolders[page_->GetCurrent()];
    }
    // Apply's enabling is taken as the pending-change flag.
    bool Modified() const { return Button(CPageHotSetDlg::IDC_APPLY)->isEnabled(); }
    // The Batch options available, in the order of the ids below.
    std::vector<bool> BatchEnabling() const
    {
        // The order matches the enabled vectors of the batch-options test.
        std::vector<bool> enabled;
        for (int id : {Batch::IDC_WHEN_IDLE, Batch::IDC_IDLE_MINUTES, Batch::IDC_ON_TRIGGER,
                       Batch::IDC_TRIGGER_FILE, Batch::IDC_SORT_NAME, Batch::IDC_SORT_TIME,
                       Batch::IDC_SORT_NUMERICALLY, Batch::IDC_SORT_REVERSE})
            enabled.push_back(Control<QWidget>(id)->isEnabled());
        return enabled;
    }
};

// The pages in the order of every load and save.
const std::initializer_list<int> kPages = {CPageHotSetGeneralDlg::IDD, Batch::IDD, Before::IDD, After::IDD};

TEST_F(HotSetPagesTest, CropScaleShownInRoundedHundredthsAndStoredInRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        double x, y, scale;
        const char *shownX, *shownY, *shownScale;
        double storedX, storedY, storedScale;
    } cases[] = {
        // Stored as 0.28999999999999998, 0.29 shows as 29 hundredths, not 28.
        {"two decimals", 0.29, -0.57, 1.15, "-29", "-57", "115", 0.29, -0.57, 1.15},
        {"ends of the ranges", -1.5, 1.5, 0.15, "+150", "+150", "15", -1.5, 1.5, 0.15},
        {"finer values round to the nearest", 0.123, 0.005, 1.0, "-12", "+1", "100", 0.12, 0.01, 1.0},
        // Out of range: the unrounded values, clamped. The fields show a text
        // beyond their range as it was put in, without a sign added.
        {"beyond the ranges", 2.0, -3.0, 10.0, "-200", "-300", "1000", 1.5, -1.5, 5.0},
        {"one offset beyond", 0.29, 2.0, 1.0, "-29", "200", "100", double(29.0f / 100.0f), 1.5, 1.0},
        {"not numbers and huge", nan, 1e300, -0.0, "0", "2147483647", "0", 0.0, 1.5, 0.15},
    };
    // X and Y show negated hundredths with a sign, so 0.29 shows as -29 and -1.5 as +150, while
    // the scale shows plain hundredths. Storing clamps X and Y to -1.5..1.5 and the scale to
    // 0.15..5.0. Finer values round to the nearest hundredth: 0.123 shows -12 and is stored as
    // 0.12, and 0.005 shows +1 and is stored as 0.01.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CHotFolder folder;
        folder.cropScale.x = c.x;
        folder.cropScale.y = c.y;
        folder.cropScale.scale = c.scale;
        // Each case reopens the tab on a single record, which replaces the previous window.
        OpenOn({folder});
        EXPECT_EQ(Text(Before::IDC_OFFSET_X), c.shownX);
        EXPECT_EQ(Text(Before::IDC_OFFSET_Y), c.shownY);
        EXPECT_EQ(Text(Before::IDC_SCALE), c.shownScale);
        // When one offset is out of range, the other, 0.29, comes back as the float quotient
        // 29/100 widened to double. NaN shows and stores as 0, 1e300 shows as the largest int and
        // stores as 1.5, and a scale of -0.0 shows 0 and stores as the minimum 0.15.
        const CropScale stored = Stored().cropScale;
        EXPECT_EQ(stored.x, c.storedX);
        EXPECT_EQ(stored.y, c.storedY);
        EXPECT_EQ(stored.scale, c.storedScale);
    }
}

TEST_F(HotSetPagesTest, CorrectionsAndCopiesAreStoredInTheirRanges)
{
    const struct {
        const char* name;
        const char *intensity, *contrast, *red, *copies;
        int storedIntensity, storedContrast, storedRed, storedCopies;
    } cases[] = {
        {"as typed", "12", "-5", "-40", "3", 12, -5, -40, 3},
        {"beyond the ranges", "99", "-30", "41", "70000", 40, -20, 40, 32767},
        {"not numbers", "abc", "", "+0", "x", 0, 0, 0, 1},
    };
    // On store, intensity and red are clamped to -40..40, contrast -30 becomes -20, and 70000
    // copies become 32767. Text that is not a number stores 0, and "x" for copies stores 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CHotFolder folder;
        // The sixth value is carried by the record but set by no field.
        ASSERT_TRUE(folder.corrections.Set(1, 2, 3, 4, 5, 10));
        OpenOn({folder});
        EXPECT_EQ(Text(Before::IDC_RED), "+1");
        EXPECT_EQ(Text(Before::IDC_CONTRAST), "+5");
        EXPECT_EQ(Text(Before::IDC_COPIES), "1");
        Edit(Before::IDC_INTENSITY)->setText(QString::fromLatin1(c.intensity));
        Edit(Before::IDC_CONTRAST)->setText(QString::fromLatin1(c.contrast));
        Edit(Before::IDC_RED)->setText(QString::fromLatin1(c.red));
        Edit(Before::IDC_COPIES)->setText(QString::fromLatin1(c.copies));
        // setText counts as a change, so Apply is enabled before storing.
        EXPECT_TRUE(Modified());
        const CHotFolder stored = Stored();
        EXPECT_EQ(stored.corrections.Intensity(), c.storedIntensity);
        EXPECT_EQ(stored.corrections.Contrast(), c.storedContrast);
        EXPECT_EQ(stored.corrections.Red(), c.storedRed);
        // Green and blue keep the record's 2 and 3 because their fields were not changed, while
        // the sixth value, 10 in the record, is stored as 0.
        EXPECT_EQ(stored.corrections.Green(), 2);
        EXPECT_EQ(stored.corrections.Blue(), 3);
        EXPECT_EQ(stored.corrections.Sixth(), 0);
        EXPECT_EQ(stored.copies, c.storedCopies);
    }
}

TEST_F(HotSetPagesTest, PackShownAndStoredById)
{
    const struct {
        const char16_t* packId;
        const char* shown; // null: nothing selected
        bool pickNext;     // the operator steps the combo on by one
        const CString stored;
    } cases[] = {
        {k2x5x7.str().c_str(), "2-5x7", false, k2x5x7},
        // A pack the store no longer has is neither shown as the previous
        // folder's pack nor lost.
        {u"gone", nullptr, false, CString(u"gone")},
        {u"", "[none] same size", false, CString()},
        {k8x10.str().c_str(), "8x10", true, k2x5x7},
        {u"gone", nullptr, true, CString()},
    };
    // All five records share one tab and each row is selected in turn, so the combo's state must
    // not carry over from the previous folder.
    QList<CHotFolder> folders;
    for (const auto& c : cases) {
        CHotFolder folder;
        folder.packId = ObjectID(CString(c.packId));
        folders.append(folder);
    }
    OpenOn(folders);
    auto* combo = Control<QComboBox>(Before::IDC_PACK);
    ASSERT_EQ(combo->count(), 5);
    for (int i = 0; i < folders.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        ClickRow(i);
        // A null shown means the combo has no current index at all.
        if (c.shown)
            EXPECT_EQ(combo->currentText().toStdString(), c.shown);
        else
            EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_FALSE(Modified());
        // Down steps to the next entry: from 8x10 to 2-5x7, and from no selection to the first
        // entry, which stores an empty id.
        if (c.pickNext) {
            QTest::keyClick(combo, Qt::Key_Down);
            EXPECT_TRUE(Modified());
        }
        // Storing keeps the chosen pack's id, or the record's own id when nothing matched and
        // nothing was picked.
        EXPECT_EQ(Stored().packId, ObjectID(c.stored));
    }
}

TEST_F(HotSetPagesTest, ResetBitmapsPutTheNeutralValuesBack)
{
    CHotFolder folder;
    ASSERT_TRUE(folder.corrections.Set(1, 2, 3, 4, 5, 0));
    folder.cropScale = {0.5, -0.5, 2.0};
    OpenOn({folder});
    // The resets are bitmaps, pressed with a mouse click near their corner.
    auto click = [this](int id) {
        QWidget* reset = Control<QWidget>(id);
        QTest::mouseClick(reset, Qt::LeftButton, {}, QPoint(2, 2));
    };
    // The colour reset zeroes the five correction fields and leaves the scale at 200, from the
    // record's 2.0.
    click(Before::IDC_RESET_COLOR);
    EXPECT_TRUE(Modified());
    for (int id : {Before::IDC_INTENSITY, Before::IDC_CONTRAST, Before::IDC_RED, Before::IDC_GREEN, Before::IDC_BLUE})
        EXPECT_EQ(Text(id), "0") << id;
    EXPECT_EQ(Text(Before::IDC_SCALE), "200");
    // The crop reset sets the scale to 100 and both offsets to 0.
    click(Before::IDC_RESET_CROP);
    EXPECT_EQ(Text(Before::IDC_SCALE), "100");
    EXPECT_EQ(Text(Before::IDC_OFFSET_X), "0");
    EXPECT_EQ(Text(Before::IDC_OFFSET_Y), "0");
    // Stored after both resets, the record has zero corrections and a default CropScale.
    const CHotFolder stored = Stored();
    EXPECT_TRUE(stored.corrections.IsZero());
    EXPECT_EQ(stored.cropScale, CropScale());
}

TEST_F(HotSetPagesTest, BatchOptionsFollowWhatTheyRefine)
{
    const struct {
        const char* name;
        BYTE batch, whenIdle, onTrigger;
        DWORD sort;
        std::vector<bool> enabled;
    } cases[] = {
        {"batch printing off", 0, 1, 1, 1, {false, false, false, false, false, false, false, false}},
        {"idle, by name", 1, 1, 0, 1, {true, true, true, false, true, true, true, true}},
        {"trigger, by time", 1, 0, 1, 2, {true, false, true, true, true, true, false, true}},
        {"unknown sort", 1, 0, 0, 9, {true, false, true, false, true, true, false, true}},
    };
    // All eight options are off without batch printing. The idle minutes need when-idle, the
    // trigger file needs on-trigger, and sorting numerically needs sort code 1, by name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CHotFolder folder;
        folder.batchPrinting = c.batch;
        folder.batchWhenIdle = c.whenIdle;
        folder.batchOnTriggerFile = c.onTrigger;
        folder.batchSort = c.sort;
        folder.idleMinutes = 7;
        OpenOn({folder});
        EXPECT_EQ(BatchEnabling(), c.enabled);
        // The minutes field shows the record's value even while it is disabled.
        EXPECT_EQ(Text(Batch::IDC_IDLE_MINUTES), "7");
    }
    // Unknown sort codes check neither button and are stored as 0.
    EXPECT_EQ(Stored().batchSort, 0u);

    // A click changes the enabling at once and counts as a change.
    Button(Batch::IDC_SORT_NAME)->click();
    EXPECT_TRUE(Modified());
    EXPECT_TRUE(Control<QWidget>(Batch::IDC_SORT_NUMERICALLY)->isEnabled());
    // Turning batch printing off disables every option.
    Button(Batch::IDC_BATCH_PRINTING)->click();
    EXPECT_EQ(BatchEnabling(), std::vector<bool>(8, false));
    // Minutes that are not a number are reported and keep their value.
    Edit(Batch::IDC_IDLE_MINUTES)->setText(QStringLiteral("soon"));
    EXPECT_EQ(Stored().idleMinutes, 7);
    // The report names the idle minutes field by its object name.
    EXPECT_EQ(reported_, std::vector<std::string>{"1060"});
}

TEST_F(HotSetPagesTest, PostProcessingFieldsFollowTheAction)
{
    const struct {
        LONG action;
        bool prefixEnabled, subfolderEnabled;
        LONG stored;
    } cases[] = {
        {AfterPrinting::Delete, false, false, AfterPrinting::Delete},
        {AfterPrinting::Prefix, true, false, AfterPrinting::Prefix},
        {AfterPrinting::Move, false, true, AfterPrinting::Move},
        {7, false, false, AfterPrinting::None},
    };
    // The prefix text is enabled only for Prefix and the subfolder only for Move; an unknown
    // action 7 enables neither and is stored as None.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        CHotFolder folder;
        folder.afterPrinting = c.action;
        folder.prefix = u"done_";
        folder.subfolder = u"old";
        OpenOn({folder});
        EXPECT_EQ(Edit(After::IDC_PREFIX_TEXT)->isEnabled(), c.prefixEnabled);
        EXPECT_EQ(Edit(After::IDC_SUBFOLDER)->isEnabled(), c.subfolderEnabled);
        EXPECT_EQ(Stored().afterPrinting, c.stored);
    }
    // The After page sits on the second tab, and Click needs its buttons visible.
    Control<QTabWidget>(CPageHotSetDlg::IDC_TABS)->setCurrentIndex(1);
    Click(After::IDC_MOVE);
    EXPECT_TRUE(Modified());
    EXPECT_FALSE(Edit(After::IDC_PREFIX_TEXT)->isEnabled());
    EXPECT_TRUE(Edit(After::IDC_SUBFOLDER)->isEnabled());
    Click(After::IDC_PREFIX);
    EXPECT_TRUE(Edit(After::IDC_PREFIX_TEXT)->isEnabled());
    EXPECT_FALSE(Edit(After::IDC_SUBFOLDER)->isEnabled());
    // Switching the action keeps the other action's text, so the prefix and the subfolder are both
    // stored as they were loaded.
    const CHotFolder stored = Stored();
    EXPECT_EQ(stored.afterPrinting, AfterPrinting::Prefix);
    EXPECT_EQ(stored.prefix, CString(u"done_"));
    EXPECT_EQ(stored.subfolder, CString(u"old"));
}

TEST_F(HotSetPagesTest, BrowsePutsTheChosenFolderIntoThePath)
{
    OpenOn({Folder(u"a", u"/srv/a")});
    browseAnswer_ = u"/srv/chosen";
    // The browser starts at the current path and gets a non-empty title, and its answer replaces
    // the path as a pending change.
    Click(CPageHotSetGeneralDlg::IDC_BROWSE);
    EXPECT_EQ(browsedFrom_, std::vector<CString>{CString(u"/srv/a")});
    EXPECT_FALSE(browseTitle_.IsEmpty());
    EXPECT_EQ(Text(CPageHotSetGeneralDlg::IDC_PATH), "/srv/chosen");
    EXPECT_TRUE(Modified());
    Click(CPageHotSetDlg::IDC_APPLY);
    EXPECT_EQ(HotFolders[0].path, CString(u"/srv/chosen"));

    // Cancelled: the browser gives the folder it started at; no change.
    browseAnswer_ = CString();
    Click(CPageHotSetGeneralDlg::IDC_BROWSE);
    EXPECT_EQ(Text(CPageHotSetGeneralDlg::IDC_PATH), "/srv/chosen");
    // Writing back the same path does not count as a change.
    EXPECT_FALSE(Modified());
}

TEST_F(HotSetPagesTest, NoFolderSelectedDisablesEveryPage)
{
    OpenOn({Folder(u"a", u"/a")});
    for (int id : kPages)
        EXPECT_TRUE(Control<QWidget>(id)->isEnabled()) << id;
    // Removing the only folder leaves no selection, which disables all four pages.
    Click(CPageHotDlg::IDC_REMOVE);
    for (int id : kPages)
        EXPECT_FALSE(Control<QWidget>(id)->isEnabled()) << id;
    // isEnabledTo looks only below the settings dialog, so the disabling found must come from the
    // control itself or from its page.
    for (int id : std::initializer_list<int>{CPageHotSetGeneralDlg::IDC_PATH, CPageHotSetGeneralDlg::IDC_BROWSE,
                                             Before::IDC_SCALE, Before::IDC_PACK, Batch::IDC_BATCH_PRINTING,
                                             After::IDC_DELETE})
        EXPECT_FALSE(Control<QWidget>(id)->isEnabledTo(Control<QWidget>(CPageHotSetDlg::IDD))) << id;
    // The emptied pages show neutral values: scale 100 and prefix ~.
    EXPECT_EQ(Text(Before::IDC_SCALE), "100");
    EXPECT_EQ(Text(After::IDC_PREFIX_TEXT), "~");
}

TEST_F(HotSetPagesTest, ScreenshotsOfEveryPage)
{
    CHotFolder folder = Folder(u"Lab", u"/srv/hot/lab");
    folder.packId = k2x5x7;
    folder.afterPrinting = AfterPrinting::Prefix;
    ASSERT_TRUE(folder.corrections.Set(-10, 0, 10, 5, -5, 0));
    OpenOn({folder});
    QWidget* general = Control<QWidget>(CPageHotSetGeneralDlg::IDD);
    SaveScreenshot(*general, shots_.path(), "hot-page-general");
    Control<QTabWidget>(CPageHotSetDlg::IDC_TABS)->setCurrentIndex(1);
    SaveScreenshot(*Control<QWidget>(After::IDD), shots_.path(), "hot-page-post-processing");
    // The two pages without a tab, drawn at the size of the shown ones.
    const std::pair<int, const char*> hidden[] = {{Batch::IDD, "hot-page-batch"},
                                                  {Before::IDD, "hot-page-pre-processing"}};
    for (const auto& [id, name] : hidden) {
        QWidget* page = Control<QWidget>(id);
        // expandedTo takes the larger width and the larger height, so each hidden page is at least
        // as large as both the General page and its own size hint.
        page->resize(general->size().expandedTo(page->sizeHint()));
        const QImage shot = SaveScreenshot(*page, shots_.path(), name);
        // Each page without a tab must still render to a non-null image.
        EXPECT_FALSE(shot.isNull()) << name;
    }
}

} // namespace
} // namespace hot_page_test
