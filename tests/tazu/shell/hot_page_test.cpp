// The hot-folder tab: the folder list with its buttons, the switch of the
// selected folder, the period, and folders added, edited and reordered
// reaching the "Hot" section and coming back with every field.
#include "hot_page_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>

#include "support/hot_folder_fields.h"
#include "tazu/shell/FolderItemDelegate.h"
#include "tazu/shell/PageHotSetAfterDlg.h"
#include "tazu/shell/PageHotSetBatchDlg.h"
#include "tazu/shell/PageHotSetBeforeDlg.h"

namespace hot_page_test {
namespace {

using test_support::ExpectSameFields;

// Open reads HotFolders, HotPeriod and HotEnabled as they stand, lists every folder and selects
// none.
TEST_F(HotPageTest, OpensOnTheGlobalsWithNothingSelected)
{
    HotFolders = {Folder(u"Desk", u"/srv/desk"), Folder(u"", u"/srv/lab")};
    HotPeriod = 25;
    HotEnabled = false;
    Open();
    EXPECT_EQ(List()->count(), 2);
    EXPECT_EQ(SelectedRow(), -1);
    // GetCurrent mirrors the list's selection and is -1 for none.
    EXPECT_EQ(page_->GetCurrent(), -1);
    EXPECT_EQ(Text(CPageHotDlg::IDC_PERIOD), "25");
    // Writing the period into its field arms the timer with it.
    EXPECT_EQ(owner_.armedWith, std::vector<int>{25});
    // With no selection only New is usable, and the settings pages with their Apply and Revert
    // stay disabled.
    for (int id : {CPageHotDlg::IDC_REMOVE, CPageHotDlg::IDC_ENABLE_FOLDER, CPageHotDlg::IDC_UP, CPageHotDlg::IDC_DOWN})
        EXPECT_FALSE(Button(id)->isEnabled()) << id;
    EXPECT_TRUE(Button(CPageHotDlg::IDC_NEW)->isEnabled());
    EXPECT_FALSE(General()->isEnabled());
    EXPECT_FALSE(Button(CPageHotSetDlg::IDC_APPLY)->isEnabled());
    EXPECT_FALSE(Button(CPageHotSetDlg::IDC_REVERT)->isEnabled());
    // The screenshot goes to the fixture's temporary folder.
    SaveScreenshot(*window_, shots_.path(), "hot-tab");

    // HotEnabled is carried through untouched, whatever happens meanwhile.
    HotEnabled = true;
    // Closing writes HotEnabled back as it was found at Open, so the true set after opening ends
    // as false, and HotPeriod stays 25.
    Close();
    EXPECT_FALSE(HotEnabled);
    EXPECT_EQ(HotPeriod, 25);
}

// An & marks the mnemonic letter and stays part of the button text.
TEST_F(HotPageTest, CaptionsOfTheTabAndItsPages)
{
    Open();
    const struct {
        int id;
        const char* text;
    } buttons[] = {
        {CPageHotDlg::IDC_NEW, "&New"},
        {CPageHotDlg::IDC_REMOVE, "Re&move"},
        {CPageHotDlg::IDC_ENABLE_FOLDER, "Enable &this folder"},
        {CPageHotSetDlg::IDC_APPLY, "Apply"},
        {CPageHotSetDlg::IDC_REVERT, "Revert"},
        {CPageHotSetGeneralDlg::IDC_BROWSE, "&Browse"},
        {CPageHotSetGeneralDlg::IDC_SUBFOLDERS, "Include &subdirectories as well"},
        {CPageHotSetAfterDlg::IDC_DELETE, "De&lete files"},
        {CPageHotSetAfterDlg::IDC_PREFIX, "Prefi&x files with"},
        {CPageHotSetAfterDlg::IDC_MOVE, "Move files to sub-director&y off source"},
        {CPageHotSetBatchDlg::IDC_BATCH_PRINTING, "Enable &batch printing for folder (applies to bitmap files only)"},
        {CPageHotSetBatchDlg::IDC_SORT_NAME, "&Filename"},
        {CPageHotSetBatchDlg::IDC_SORT_TIME, "T&ime"},
        {CPageHotSetBeforeDlg::IDC_COPIES_FROM_NAME, "file(#).xxx"},
    };
    for (const auto& b : buttons)
        EXPECT_EQ(Button(b.id)->text().toStdString(), b.text);
    auto* tabs = Control<QTabWidget>(CPageHotSetDlg::IDC_TABS);
    // Four pages exist, but the tab widget holds only General and Post-Processing.
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0).toStdString(), " General ");
    EXPECT_EQ(tabs->tabText(1).toStdString(), " Post-Processing ");
    // The Batch and Pre-Processing pages have no tab and are never shown.
    EXPECT_FALSE(Control<QWidget>(CPageHotSetBatchDlg::IDD)->isVisible());
    EXPECT_FALSE(Control<QWidget>(CPageHotSetBeforeDlg::IDD)->isVisible());
    // Up and Down carry icons instead of text, checked here as non-null.
    EXPECT_FALSE(Button(CPageHotDlg::IDC_UP)->icon().isNull());
    EXPECT_FALSE(Button(CPageHotDlg::IDC_DOWN)->icon().isNull());
}

TEST_F(HotPageTest, ButtonsFollowTheSelection)
{
    HotFolders = {Folder(u"a", u"/a"), Folder(u"b", u"/b"), Folder(u"c", u"/c")};
    Open();
    const struct {
        int row;
        bool remove, up, down;
    } cases[] = {
        {0, true, false, true},
        {1, true, true, true},
        {2, true, true, false},
    };
    // For each row, Remove and the folder switch are enabled, Up is off on the first row and Down
    // on the last, and the General page shows the selected folder's path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // ClickRow clicks the centre of the row in the viewport, as the operator does.
        ClickRow(c.row);
        EXPECT_EQ(page_->GetCurrent(), c.row);
        EXPECT_EQ(Button(CPageHotDlg::IDC_REMOVE)->isEnabled(), c.remove);
        EXPECT_TRUE(Button(CPageHotDlg::IDC_ENABLE_FOLDER)->isEnabled());
        EXPECT_EQ(Button(CPageHotDlg::IDC_UP)->isEnabled(), c.up);
        EXPECT_EQ(Button(CPageHotDlg::IDC_DOWN)->isEnabled(), c.down);
        EXPECT_EQ(Text(CPageHotSetGeneralDlg::IDC_PATH), HotFolders[c.row].path.ToQString().toStdString());
        EXPECT_TRUE(General()->isEnabled());
    }
}

TEST_F(HotPageTest, FoldersAddedEditedAndReorderedComeBackFromTheProfile)
{
    Open();
    // First folder: every page's fields, the hidden ones too.
    Click(CPageHotDlg::IDC_NEW);
    ASSERT_EQ(page_->GetCurrent(), 0);
    Type(CPageHotSetGeneralDlg::IDC_DESCRIPTION, "Lab & Co");
    Type(CPageHotSetGeneralDlg::IDC_PATH, "/srv/hot/lab");
    Click(CPageHotSetGeneralDlg::IDC_SUBFOLDERS);
    // Click requires a visible button, so the Post-Processing tab is brought forward before its
    // Move button is clicked.
    Control<QTabWidget>(CPageHotSetDlg::IDC_TABS)->setCurrentIndex(1);
    Click(CPageHotSetAfterDlg::IDC_MOVE);
    Type(CPageHotSetAfterDlg::IDC_SUBFOLDER, "printed");
    // The Batch and Pre-Processing pages are never shown, so their buttons are pressed with
    // click() and their fields filled with setText, bypassing the visibility check in Click.
    Button(CPageHotSetBatchDlg::IDC_WHEN_IDLE)->click();
    Button(CPageHotSetBatchDlg::IDC_ON_TRIGGER)->click();
    Edit(CPageHotSetBatchDlg::IDC_TRIGGER_FILE)->setText(QStringLiteral("go.txt"));
    Button(CPageHotSetBatchDlg::IDC_SORT_TIME)->click();
    Button(CPageHotSetBatchDlg::IDC_SORT_REVERSE)->click();
    Edit(CPageHotSetBeforeDlg::IDC_INTENSITY)->setText(QStringLiteral("12"));
    Edit(CPageHotSetBeforeDlg::IDC_CONTRAST)->setText(QStringLiteral("-5"));
    Edit(CPageHotSetBeforeDlg::IDC_RED)->setText(QStringLiteral("3"));
    Edit(CPageHotSetBeforeDlg::IDC_GREEN)->setText(QStringLiteral("-4"));
    Edit(CPageHotSetBeforeDlg::IDC_BLUE)->setText(QStringLiteral("40"));
    Edit(CPageHotSetBeforeDlg::IDC_SCALE)->setText(QStringLiteral("115"));
    Edit(CPageHotSetBeforeDlg::IDC_OFFSET_X)->setText(QStringLiteral("29"));
    Edit(CPageHotSetBeforeDlg::IDC_OFFSET_Y)->setText(QStringLiteral("-57"));
    Edit(CPageHotSetBeforeDlg::IDC_COPIES)->setText(QStringLiteral("3"));
    Button(CPageHotSetBeforeDlg::IDC_COPIES_FROM_NAME)->click();
    auto* pack = Control<QComboBox>(CPageHotSetBeforeDlg::IDC_PACK);
    QTest::keyClick(pack, Qt::Key_Down); // "8x10"
    // The edits above left a pending change, which enables Apply.
    EXPECT_TRUE(Button(CPageHotSetDlg::IDC_APPLY)->isEnabled());
    // Apply stores the pending fields into HotFolders and clears the pending state, which turns
    // Apply off again.
    Click(CPageHotSetDlg::IDC_APPLY);
    EXPECT_FALSE(Button(CPageHotSetDlg::IDC_APPLY)->isEnabled());

    // Second folder, disabled by its switch, then moved above the first.
    Click(CPageHotDlg::IDC_NEW);
    ASSERT_EQ(page_->GetCurrent(), 1);
    Control<QTabWidget>(CPageHotSetDlg::IDC_TABS)->setCurrentIndex(0);
    Type(CPageHotSetGeneralDlg::IDC_PATH, "/srv/hot/desk");
    // The switch stores the folder at once, its pending path included, so the typed desk path
    // reaches the record without Apply.
    Click(CPageHotDlg::IDC_ENABLE_FOLDER);
    // Up swaps the second folder above the first, and the selection follows it to row 0.
    Click(CPageHotDlg::IDC_UP);
    EXPECT_EQ(page_->GetCurrent(), 0);
    EXPECT_EQ(SelectedRow(), 0);
    Type(CPageHotDlg::IDC_PERIOD, "45");
    Close();

    // In the expected record, the offsets typed as 29 and -57 hundredths are stored negated and
    // divided by 100, and the scale 115 is stored as 1.15. corrections.Set takes red, green, blue,
    // intensity, contrast and a sixth value, here 3, -4, 40, 12, -5 and 0.
    CHotFolder lab;
    lab.description = u"Lab & Co";
    lab.path = u"/srv/hot/lab";
    lab.includeSubfolders = 1;
    lab.batchOnTriggerFile = 1;
    lab.batchWhenIdle = 0;
    lab.triggerFile = u"go.txt";
    lab.batchSort = 2;
    lab.sortReverse = 1;
    lab.packId = k8x10;
    lab.cropScale.x = -0.29;
    lab.cropScale.y = -0.57;
    lab.cropScale.scale = 1.15;
    ASSERT_TRUE(lab.corrections.Set(3, -4, 40, 12, -5, 0));
    lab.copies = 3;
    lab.copiesFromFileName = 0;
    lab.afterPrinting = AfterPrinting::Move;
    lab.subfolder = u"printed";
    CHotFolder desk;
    desk.path = u"/srv/hot/desk";
    desk.enabled = 0;

    // The round trip through the profile saves, clears the globals and loads again; desk comes
    // first because it was moved up.
    SaveHotSettings();
    HotFolders.clear();
    HotPeriod = 0;
    LoadHotSettings();
    EXPECT_EQ(HotPeriod, 45);
    ASSERT_EQ(HotFolders.size(), 2);
    {
        SCOPED_TRACE("desk");
        ExpectSameFields(HotFolders[0], desk);
    }
    {
        SCOPED_TRACE("lab");
        ExpectSameFields(HotFolders[1], lab);
    }

    // Shown again, every field reads back as it was typed.
    Open();
    // Reopened, the lab folder is row 1, and its X offset gains a plus sign it was not typed with.
    ClickRow(1);
    EXPECT_EQ(Text(CPageHotSetGeneralDlg::IDC_DESCRIPTION), "Lab & Co");
    EXPECT_EQ(Text(CPageHotSetBeforeDlg::IDC_OFFSET_X), "+29");
    EXPECT_EQ(Text(CPageHotSetBeforeDlg::IDC_OFFSET_Y), "-57");
    EXPECT_EQ(Text(CPageHotSetBeforeDlg::IDC_SCALE), "115");
    EXPECT_EQ(Control<QComboBox>(CPageHotSetBeforeDlg::IDC_PACK)->currentText().toStdString(), "8x10");
    // Loading a folder into the pages is not a change.
    EXPECT_FALSE(Button(CPageHotSetDlg::IDC_APPLY)->isEnabled());
}

TEST_F(HotPageTest, SelectingAnotherFolderSavesOnlyAChangedOne)
{
    HotFolders = {Folder(u"a", u"/a"), Folder(u"b", u"/b")};
    const ObjectID firstId = HotFolders[0].id;
    Open();
    // Selecting another folder leaves an unchanged record alone, so its id survives.
    ClickRow(0);
    ClickRow(1);
    // Untouched: the record is left as it was, id and all.
    EXPECT_EQ(HotFolders[0].id, firstId);

    ClickRow(0);
    // The typed description is a pending change that selecting row 1 then stores.
    Type(CPageHotSetGeneralDlg::IDC_DESCRIPTION, "first");
    ClickRow(1);
    EXPECT_EQ(HotFolders[0].description, CString(u"first"));
    // Saving rebuilds the record from a new one.
    EXPECT_FALSE(HotFolders[0].id == firstId);
    EXPECT_EQ(Text(CPageHotSetGeneralDlg::IDC_DESCRIPTION), "b");
}

TEST_F(HotPageTest, PendingChangesAreDroppedByNewRevertAndEscape)
{
    HotFolders = {Folder(u"a", u"/a")};
    Open();
    ClickRow(0);

    // Revert reloads the stored path and then has nothing left to revert, so it disables itself.
    Type(CPageHotSetGeneralDlg::IDC_PATH, "/typed");
    Click(CPageHotSetDlg::IDC_REVERT);
    EXPECT_EQ(Text(CPageHotSetGeneralDlg::IDC_PATH), "/a");
    EXPECT_FALSE(Button(CPageHotSetDlg::IDC_REVERT)->isEnabled());

    Type(CPageHotSetGeneralDlg::IDC_PATH, "/typed");
    // Escape in the field drops the pending path in the same way as Revert.
    QTest::keyClick(Edit(CPageHotSetGeneralDlg::IDC_PATH), Qt::Key_Escape);
    EXPECT_EQ(Text(CPageHotSetGeneralDlg::IDC_PATH), "/a");

    // Enter applies, as the default button would.
    Type(CPageHotSetGeneralDlg::IDC_PATH, "/entered");
    QTest::keyClick(Edit(CPageHotSetGeneralDlg::IDC_PATH), Qt::Key_Return);
    EXPECT_EQ(HotFolders[0].path, CString(u"/entered"));
    EXPECT_FALSE(Button(CPageHotSetDlg::IDC_APPLY)->isEnabled());

    Type(CPageHotSetGeneralDlg::IDC_PATH, "/lost");
    // The pending /lost is dropped: the first record keeps /entered, while a second folder is
    // appended and shown with an empty path and the prefix text ~.
    Click(CPageHotDlg::IDC_NEW);
    EXPECT_EQ(HotFolders[0].path, CString(u"/entered"));
    ASSERT_EQ(HotFolders.size(), 2);
    EXPECT_EQ(Text(CPageHotSetGeneralDlg::IDC_PATH), "");
    EXPECT_EQ(Text(CPageHotSetAfterDlg::IDC_PREFIX_TEXT), "~");
}

TEST_F(HotPageTest, RemovingLeavesNoSelection)
{
    const struct {
        const char* name;
        int folders;
        int removed;
        std::vector<std::u16string> left;
    } cases[] = {
        {"only folder", 1, 0, {}},
        {"middle of three", 3, 1, {u"/0", u"/2"}},
        {"last of three", 3, 2, {u"/0", u"/1"}},
    };
    // Whichever row goes, the tab is left with no selection, its pages disabled and the path field
    // empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HotFolders.clear();
        for (int i = 0; i < c.folders; ++i)
            HotFolders.append(Folder(u"", (u"/" + std::u16string(1, char16_t(u'0' + i))).c_str()));
        Open();
        ClickRow(c.removed);
        Click(CPageHotDlg::IDC_REMOVE);
        std::vector<std::u16string> left;
        for (const CHotFolder& folder : HotFolders)
            left.push_back(folder.path.str());
        EXPECT_EQ(left, c.left);
        // The list shrinks together with HotFolders.
        EXPECT_EQ(List()->count(), static_cast<int>(c.left.size()));
        EXPECT_EQ(SelectedRow(), -1);
        EXPECT_EQ(page_->GetCurrent(), -1);
        EXPECT_FALSE(Button(CPageHotDlg::IDC_REMOVE)->isEnabled());
        EXPECT_FALSE(Button(CPageHotDlg::IDC_UP)->isEnabled());
        EXPECT_FALSE(Button(CPageHotDlg::IDC_DOWN)->isEnabled());
        EXPECT_FALSE(General()->isEnabled());
        EXPECT_EQ(Text(CPageHotSetGeneralDlg::IDC_PATH), "");
    }
}

TEST_F(HotPageTest, UpAndDownMoveTheSelectedFolder)
{
    HotFolders = {Folder(u"", u"/0"), Folder(u"", u"/1"), Folder(u"", u"/2")};
    Open();
    // order concatenates the paths in list order, so /1/0/2 means the first folder moved down one
    // place.
    auto order = [] {
        std::u16string paths;
        for (const CHotFolder& folder : HotFolders)
            paths += folder.path.str();
        return paths;
    };
    ClickRow(0);
    Click(CPageHotDlg::IDC_DOWN);
    EXPECT_EQ(order(), u"/1/0/2");
    Click(CPageHotDlg::IDC_DOWN);
    EXPECT_EQ(order(), u"/1/2/0");
    // The selection follows the moved folder to the last row, where Down is off.
    EXPECT_EQ(SelectedRow(), 2);
    EXPECT_FALSE(Button(CPageHotDlg::IDC_DOWN)->isEnabled());
    // A pending change follows its folder and is applied to it.
    Type(CPageHotSetGeneralDlg::IDC_DESCRIPTION, "moved");
    Click(CPageHotDlg::IDC_UP);
    Click(CPageHotDlg::IDC_UP);
    EXPECT_EQ(order(), u"/0/1/2");
    EXPECT_FALSE(Button(CPageHotDlg::IDC_UP)->isEnabled());
    // The description typed while the folder was at row 2 is applied after two moves up. It lands
    // on that same folder, now at row 0, and not on whatever now holds row 2.
    Click(CPageHotSetDlg::IDC_APPLY);
    EXPECT_EQ(HotFolders[0].description, CString(u"moved"));
    EXPECT_EQ(HotFolders[1].description, CString());
}

TEST_F(HotPageTest, EnableThisFolderStoresTheFolderAtOnce)
{
    HotFolders = {Folder(u"a", u"/a")};
    Open();
    ClickRow(0);
    EXPECT_TRUE(Control<QCheckBox>(CPageHotDlg::IDC_ENABLE_FOLDER)->isChecked());
    Type(CPageHotSetGeneralDlg::IDC_DESCRIPTION, "off");
    // Clicking the switch stores the whole folder, pending description included, and the row's
    // icon becomes the disabled one.
    Click(CPageHotDlg::IDC_ENABLE_FOLDER);
    EXPECT_EQ(HotFolders[0].enabled, 0);
    EXPECT_EQ(HotFolders[0].description, CString(u"off"));
    EXPECT_EQ(FolderIconId(HotFolders[0]), UINT(IDI_FOLDER_DISABLED));
}

TEST_F(HotPageTest, PeriodFieldStoresAndArmsOnEveryChange)
{
    HotPeriod = 60;
    Open();
    owner_.armedWith.clear();
    // Type selects all and then sends keys one by one, and each keystroke stores the period and
    // arms the timer.
    Type(CPageHotDlg::IDC_PERIOD, "30");
    EXPECT_EQ(HotPeriod, 30);
    // The selection is replaced by "3", then "0" is added.
    EXPECT_EQ(owner_.armedWith, (std::vector<int>{3, 30}));
    EXPECT_TRUE(reported_.empty());

    // Only digits can be typed.
    QTest::keyClicks(Edit(CPageHotDlg::IDC_PERIOD), QStringLiteral("-x "));
    EXPECT_EQ(Text(CPageHotDlg::IDC_PERIOD), "30");

    // An emptied field is reported and keeps the period.
    owner_.armedWith.clear();
    // The report records the field's object name, the same decimal id text the fixture's Control
    // lookup uses.
    Edit(CPageHotDlg::IDC_PERIOD)->clear();
    EXPECT_EQ(reported_, std::vector<std::string>{"1115"});
    EXPECT_EQ(HotPeriod, 30);
    // Emptying the field still arms the timer once, with the kept period 30.
    EXPECT_EQ(owner_.armedWith, std::vector<int>{30});
    // Selecting a folder writes the kept period back, without another report.
    HotFolders.append(Folder(u"", u"/a"));
    // Clicking New after a folder was added to the globals rewrites the emptied field from
    // HotPeriod.
    Click(CPageHotDlg::IDC_NEW);
    EXPECT_EQ(Text(CPageHotDlg::IDC_PERIOD), "30");
    EXPECT_EQ(reported_.size(), 1u);

    // 0 is stored as typed; the timer counts it as 10 s.
    Type(CPageHotDlg::IDC_PERIOD, "0");
    EXPECT_EQ(HotPeriod, 0);
    EXPECT_EQ(owner_.armedWith.back(), 0);
    Close();
    EXPECT_EQ(HotPeriod, 0);
}

// Row text is the description and path joined by " - ", or the path alone when the description is
// empty; an empty path still keeps the separator. A disabled folder shows the disabled icon even
// when it includes subfolders.
TEST(FolderItem, TextAndIconOfARow)
{
    const struct {
        const char16_t* description;
        const char16_t* path;
        BYTE enabled, subfolders;
        const char16_t* text;
        UINT icon;
    } cases[] = {
        {u"Desk", u"/srv/desk", 1, 0, u"Desk - /srv/desk", IDI_FOLDER},
        {u"", u"/srv/lab", 1, 1, u"/srv/lab", IDI_FOLDER_SUBFOLDERS},
        {u"Only a name", u"", 0, 1, u"Only a name - ", IDI_FOLDER_DISABLED},
    };
    for (const auto& c : cases) {
        CHotFolder folder;
        folder.description = c.description;
        folder.path = c.path;
        folder.enabled = c.enabled;
        folder.includeSubfolders = c.subfolders;
        EXPECT_EQ(FolderItemText(folder), CString(c.text));
        EXPECT_EQ(FolderIconId(folder), c.icon);
    }
}

TEST_F(HotPageTest, RowsDrawTheirFolders)
{
    HotFolders = {Folder(u"Desk", u"/srv/desk"), Folder(u"", u"/srv/lab")};
    HotFolders[1].enabled = 0;
    Open();
    ClickRow(0);
    QListWidget* list = List();
    const QImage shot = SaveScreenshot(*list, shots_.path(), "hot-folder-list");
    const QColor highlight = list->palette().color(QPalette::Highlight);
    // visualItemRect is in viewport coordinates while the screenshot covers the whole list, so the
    // rectangles are shifted by the viewport's position.
    const QRect first = list->visualItemRect(list->item(0)).translated(list->viewport()->pos());
    const QRect second = list->visualItemRect(list->item(1)).translated(list->viewport()->pos());
    EXPECT_GT(first.height(), 0);
    // The selected row is filled with the highlight, the other is not; both
    // carry text (pixels of another colour) beyond the icon column.
    auto count = [&](const QRect& row, auto predicate) {
        int n = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left() + row.height(); x <= row.right(); ++x)
                n += predicate(shot.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    auto isHighlight = [&](const QColor& c) { return c == highlight; };
    // This is the area to the right of that square; more than half of it must be highlight, which
    // leaves room for the text.
    const int firstArea = (first.width() - first.height()) * first.height();
    EXPECT_GT(count(first, isHighlight), firstArea / 2);
    EXPECT_EQ(count(second, isHighlight), 0);
    EXPECT_GT(count(first, [&](const QColor& c) { return c != highlight; }), 0);
    const QColor base = list->palette().color(QPalette::Base);
    // The unselected row must hold some pixel other than the base colour, that is, its text.
    EXPECT_GT(count(second, [&](const QColor& c) { return c != base; }), 0);
}

} // namespace
} // namespace hot_page_test
