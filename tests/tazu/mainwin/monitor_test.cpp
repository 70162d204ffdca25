// The monitor tab: the batch being RIPed with its source, sender and send
// time, and the preview of the page being RIPed, read back as pixels.
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWheelEvent>

#include <cmath>
#include <limits>

#include "MainWinFixture.h"
#include "tazu/foundation/Options.h"
#include "tazu/rip/ImageFileScriptPrint.h"
#include "tazu/rip/JobPageRecord.h"
#include "tazu/shell/PageListCtl.h"
#include "tazu/shell/PageMonitorDlg.h"
#include "tazu/shell/PreviewCtl.h"
#include "tazu/shell/ShortenedNames.h"
#include "tools/jobwriter/JobFileWriter.h"

namespace {

// The colour the preview fills wherever no page is drawn. The tests compare whole renders against
// it to tell that nothing was drawn.
constexpr QRgb kGround = CPreviewScriptCtl::kBackground;
// The pixel expected where the red fixture picture is drawn. It is compared exactly, at points
// well inside the page.
constexpr QRgb kRed = 0xFFC80000;

// A job page of 5 x 4 inches whose preview shows the red fixture picture.
std::shared_ptr<CImageFileScriptPrint> RedJobPage(bool previewReady)
{
    // The record gives the page its name and its size. Width 5 and height 4 make the page wider
    // than tall, so in a square view it leaves ground above and below it.
    JobPageRecord record;
    record.pageName = u"Page 1";
    record.imageName = u"sheet";
    record.width = 5;
    record.height = 4;
    // The source path is not read here. The page gets a picture only through SetPreview below.
    auto file = std::make_shared<CImageFileScriptPrint>(std::make_shared<CImageSource>(u"/nowhere/@job.kpj"), record,
                                                        CString(u"detail"), CString(u"job"));
    // Without a preview the page exists but has no miniature, which is the case the preview must
    // draw as ground.
    if (previewReady) {
        ComPtr<IBitmap> bitmap;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void. A failed load is reported, and the page is still returned.
        EXPECT_EQ(jobwriter::LoadBitmapObject((kJobFixtures / "red.png").u16string(), bitmap), S_OK);
        EXPECT_TRUE(file->SetPreview(bitmap.Get()));
    }
    return file;
}

// Every pixel of the picture has the colour.
bool AllOf(const QImage& picture, QRgb colour)
{
    // Scans row by row and stops at the first pixel of another colour.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != colour)
                return false;
    // A null image has no pixels, so the loops pass it through. This check keeps an empty render
    // from counting as all ground.
    return !picture.isNull();
}

// Each test gets its own monitor dialog, and the process-wide options it changes are put back when
// the test ends.
class MonitorTest : public MainWinTest {
protected:
    void SetUp() override
    {
        MainWinTest::SetUp();
        // The options are shared by the whole process, so their values are saved before a test
        // changes them and are restored in TearDown.
        saved_ = GetOptions().Get();
        // A 10 x 10 view is the size pages are scaled against. A 5 x 4 page then takes half the
        // view's width and 4/10 of its height.
        SetView(10, 10);
        // Gives the dialog a fixed size before any shot is taken of it.
        monitor_.resize(640, 520);
    }
    // Restores the options saved in SetUp, including any view size a test has set.
    void TearDown() override { GetOptions().Set(saved_); }

    // Reads all the options and changes only the view size, so every other value is written back
    // as it was.
    static void SetView(float width, float height)
    {
        COptions::Values values = GetOptions().Get();
        values.ViewSizeWidth = width;
        values.ViewSizeHeight = height;
        GetOptions().Set(values);
    }
    // Controls are found by object name, which is the decimal string of their control id.
    std::string Label(int id) const { return Text(monitor_.findChild<QLabel*>(QString::number(id))->text()); }
    // Renders the preview into a 240 x 240 image, so its pixels can be checked without showing the
    // dialog.
    QImage Preview() const { return monitor_.GetPreview().Render(QSize(240, 240)); }

    COptions::Values saved_;
    CPageMonitorDlg monitor_;
};

TEST_F(MonitorTest, TheBatchBeingRIPedIsShownWithItsSourceSenderAndTime)
{
    // Before any batch is shown, all three labels are empty.
    for (int id : {CPageMonitorDlg::IDC_SOURCE, CPageMonitorDlg::IDC_SENT_BY, CPageMonitorDlg::IDC_SENT_AT})
        EXPECT_EQ(Label(id), "") << id;

    auto source = std::make_shared<CImageSource>(u"/nowhere/@job.kpj");
    source->name = u"Smith wedding";
    source->detail = u"Album 3";
    source->user = u"ana";
    source->computer = u"DESK3";
    // A DATE counts days in its whole part and the part of a day in its fraction. The .75 is three
    // quarters of a day, which is the 18:00:00 checked below.
    source->sent = 45000.75;
    auto batch = std::make_shared<CBatch>(source, nullptr);
    // The page's item is put in the tree before ShowBatch, whose expansion of that item is checked
    // below.
    monitor_.GetTree().AddPage(MakePage(batch, u"Page 1"));
    batch->SetState(CBatch::STATE_RIPING);
    monitor_.ShowBatch(batch);
    EXPECT_EQ(Label(CPageMonitorDlg::IDC_SOURCE), "Smith wedding [Album 3]");
    // The sender is shown as user@computer.
    EXPECT_EQ(Label(CPageMonitorDlg::IDC_SENT_BY), "ana@DESK3");
    EXPECT_EQ(Label(CPageMonitorDlg::IDC_SENT_AT), "03/15/2023 18:00:00");
    EXPECT_TRUE(monitor_.GetTree().topLevelItem(0)->isExpanded());
    monitor_.show();
    Shot(monitor_, "monitor-batch");

    // ClearMonitor empties the tree and the three labels and turns the preview off.
    monitor_.ClearMonitor();
    EXPECT_EQ(monitor_.GetTree().topLevelItemCount(), 0);
    for (int id : {CPageMonitorDlg::IDC_SOURCE, CPageMonitorDlg::IDC_SENT_BY, CPageMonitorDlg::IDC_SENT_AT})
        EXPECT_EQ(Label(id), "") << id;
    EXPECT_FALSE(monitor_.GetPreview().IsActive());
}

// What the hot folders have to tell stays across batches, the newest last;
// however many causes are in force, none is dropped for room.
TEST_F(MonitorTest, NoticesStayBelowThePageTheNewestLast)
{
    monitor_.show();
    const auto* notices = monitor_.findChild<QPlainTextEdit*>(QString::number(CPageMonitorDlg::IDC_NOTICES));
    ASSERT_TRUE(notices);
    // While there is no notice, the box is hidden.
    EXPECT_FALSE(notices->isVisible());
    QStringList told;
    // Six notices are told under six distinct keys, and all six must stay.
    for (int i = 1; i <= 6; ++i) {
        told.append(QStringLiteral("notice %1").arg(i));
        monitor_.AddNotice(QStringLiteral("file %1").arg(i), told.back());
    }
    // Clearing the monitor between batches leaves the notices in place.
    monitor_.ClearMonitor();
    EXPECT_TRUE(notices->isVisible());
    EXPECT_TRUE(notices->isReadOnly());
    EXPECT_EQ(Text(monitor_.GetNotices().join('|')), Text(told.join('|')));
    EXPECT_EQ(Text(notices->toPlainText()), Text(told.join('\n')));
}

// A notice told again under its key replaces the one before and becomes the
// newest; one withdrawn goes at once and alone; an event's notice (no key)
// stays. Each is written to the error output as it is told, not as it ends.
TEST_F(MonitorTest, NoticesOfAKeyAreReplacedAndWithdrawn)
{
    monitor_.show();
    const auto* notices = monitor_.findChild<QPlainTextEdit*>(QString::number(CPageMonitorDlg::IDC_NOTICES));
    ASSERT_TRUE(notices);
    // Static, because the handler must be a captureless lambda to convert to a plain function
    // pointer, and such a lambda can reach only statics.
    static QStringList written;
    written.clear();
    // The previous handler is put back after the steps, so later tests log as before.
    const QtMessageHandler saved = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { written.append(message); });
    // Each step either tells a text under a key, or ends the notice whose key is in end. It is
    // followed by the whole list expected after it.
    const struct {
        const char* key; // null: withdraw the notice of end
        const char* text;
        const char* end;
        QStringList shown;
    } steps[] = {
        {"lock a", "a is locked", nullptr, {"a is locked"}},
        {"", "b went back", nullptr, {"a is locked", "b went back"}},
        {"record c", "c cannot be written", nullptr, {"a is locked", "b went back", "c cannot be written"}},
        {"lock a", "a is still locked", nullptr, {"b went back", "c cannot be written", "a is still locked"}},
        {nullptr, nullptr, "record c", {"b went back", "a is still locked"}},
        {nullptr, nullptr, "", {"b went back", "a is still locked"}},
        {nullptr, nullptr, "record z", {"b went back", "a is still locked"}},
        {nullptr, nullptr, "lock a", {"b went back"}},
    };
    // Telling "lock a" again drops its old notice and puts the new one last. Ending "" keeps the
    // keyless notice, ending "record z" finds nothing and changes nothing, and ending "lock a"
    // removes only that notice.
    for (const auto& step : steps) {
        // The trace names the step, so a failure shows which telling or ending it came from.
        SCOPED_TRACE(step.key ? std::string("told: ") + step.text : std::string("ended: \"") + step.end + '"');
        if (step.key)
            monitor_.AddNotice(QString::fromUtf8(step.key), QString::fromUtf8(step.text));
        else
            monitor_.EndNotice(QString::fromUtf8(step.end));
        // Both the notice list and the box's text are checked. The box shows the same notices one
        // per line.
        EXPECT_EQ(Text(monitor_.GetNotices().join('|')), Text(step.shown.join('|')));
        EXPECT_EQ(Text(notices->toPlainText()), Text(step.shown.join('\n')));
    }
    qInstallMessageHandler(saved);
    // Exactly four messages are written, one per telling, the replacement included. Endings write
    // nothing.
    EXPECT_EQ(Text(written.join('|')), "a is locked|b went back|c cannot be written|a is still locked");
}

// A name wider than its room is cut in its middle: its start and its end
// stay, and so does every space and shorter word around it.
TEST_F(MonitorTest, LongNamesAreShortenedInTheirMiddle)
{
    // Widths are measured with the dialog's own font, the one ShortenLongNames is given.
    const QFontMetrics metrics(monitor_.font());
    // The room is twenty x's wide, so the 200-x name cannot fit while the ordinary words can.
    const int room = metrics.horizontalAdvance(QString(20, QLatin1Char('x')));
    // A single word of over 200 characters between its start and its end.
    const QString longName = QStringLiteral("@head%1tail.kpj").arg(QString(200, QLatin1Char('x')));
    // Qt reads this character as the end of a shorter variant of the text.
    const QString variants = QStringLiteral("head%1\u009c%1tail").arg(QString(40, QLatin1Char('y')));
    const struct {
        const char* name;
        QString text;
        const char* start;
        const char* end;
        bool shortened;
    } cases[] = {
        {"short names are kept", QStringLiteral("The file \"a.jpg\" in /hot/  waits."), "The file \"a.jpg\" in /hot/  ",
         "waits.", false},
        {"a long name", QStringLiteral("The file \"%1\" in /hot/ waits.").arg(longName), "The file \"@head",
         "tail.kpj\" in /hot/ waits.", true},
        {"a long name of variants", QStringLiteral("in %1 waits").arg(variants), "in head", "tail waits", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the long name is cut. The quotes, spaces and words around it must come out
        // unchanged.
        const QString shown = ShortenLongNames(c.text, metrics, room);
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.start))) << Text(shown);
        EXPECT_TRUE(shown.endsWith(QString::fromUtf8(c.end))) << Text(shown);
        // U+2026, the ellipsis, marks where a name was cut, so it appears only when something was
        // shortened.
        EXPECT_EQ(shown.contains(QChar(0x2026)), c.shortened) << Text(shown);
        // Every space-separated word of the result, shortened or not, must fit within the room.
        for (const QString& word : shown.split(QLatin1Char(' ')))
            EXPECT_LE(metrics.horizontalAdvance(word), room) << Text(word);
    }
}

TEST_F(MonitorTest, SendTimes)
{
    const struct {
        DATE sent;
        const char* text;
    } cases[] = {
        {0, "00:00:00"}, // no date given: the time of the epoch's day
        {45000, "03/15/2023"},
        {45000.5, "03/15/2023 12:00:00"},
        {std::numeric_limits<double>::quiet_NaN(), "Invalid DateTime"},
        {1e12, "Invalid DateTime"},
    };
    // A whole number of days gives only the date, and a fraction adds the time. NaN, or a value
    // too large for a date, gives "Invalid DateTime".
    for (const auto& c : cases)
        EXPECT_EQ(Text(FormatSentAt(c.sent).ToQString()), c.text) << c.sent;
}

TEST_F(MonitorTest, ThePreviewShowsAJobPageOnlyWhenItsMiniatureIsReady)
{
    const auto ready = RedJobPage(true);
    CPreviewScriptCtl& preview = monitor_.GetPreview();
    // Before any page is set, the render is all ground.
    EXPECT_TRUE(AllOf(Preview(), kGround)) << "off after construction";

    preview.SetPage(ready);
    const QImage shown = Preview();
    // With a 10 x 10 view and a 240 px render, the 5 x 4 page spans 120 px from x 60 to 180 and 96
    // px from y 72 to 168. So the centre is red, while (3,3) and (120,3) are ground.
    EXPECT_EQ(shown.pixel(120, 120), kRed) << "the page in the middle of the view";
    EXPECT_EQ(shown.pixel(3, 3), kGround);
    EXPECT_EQ(shown.pixel(120, 3), kGround) << "a page lower than the view";
    monitor_.show();
    Shot(monitor_, "monitor-preview");

    // A page whose miniature is not there (yet, or any more) shows the ground.
    preview.SetPage(RedJobPage(false));
    // The preview stays active because a page is set, even though nothing can be drawn.
    EXPECT_TRUE(preview.IsActive());
    EXPECT_TRUE(AllOf(Preview(), kGround));
    // The miniature of the page already drawn is removed, and setting that page again must draw
    // ground rather than the earlier picture.
    ready->SetPreview(nullptr);
    preview.SetPage(ready);
    EXPECT_TRUE(AllOf(Preview(), kGround));

    preview.SetPage(RedJobPage(true));
    // ClearPage drops the page and turns the preview off.
    preview.ClearPage();
    EXPECT_FALSE(preview.IsActive());
    EXPECT_EQ(preview.GetPage(), nullptr);
    EXPECT_TRUE(AllOf(Preview(), kGround));
}

TEST_F(MonitorTest, AViewSizeThatCannotBeScaledByShowsTheGroundOnly)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float width, height;
    } views[] = {{0, 10}, {10, 0}, {-4, 10}, {10, -0.5f}, {nan, 10}, {10, nan}, {inf, 10}};
    monitor_.GetPreview().SetPage(RedJobPage(true));
    for (const auto& v : views) {
        SetView(v.width, v.height);
        EXPECT_TRUE(AllOf(Preview(), kGround)) << v.width << " x " << v.height;
    }
    // Back at 10 x 10 the same page is drawn again, which shows the ground above came from the
    // view size, not from a lost page.
    SetView(10, 10);
    EXPECT_EQ(Preview().pixel(120, 120), kRed);
}

TEST_F(MonitorTest, APageThatIsNoJobPageLeavesThePreviewOnWithNothingToDraw)
{
    const auto batch = MakeBatch(u"photos");
    const auto page = MakePage(batch, u"IMG_0001.jpg");
    monitor_.GetTree().AddPage(page);
    // A job page is set first, so the test can see that ShowPage replaces it.
    monitor_.GetPreview().SetPage(RedJobPage(true));
    page->SetState(CPage::STATE_RIPING);
    // A page with no job page clears the drawn page but leaves the preview active.
    monitor_.ShowPage(page);
    EXPECT_TRUE(monitor_.GetPreview().IsActive());
    EXPECT_EQ(monitor_.GetPreview().GetPage(), nullptr);
    EXPECT_TRUE(AllOf(Preview(), kGround));
    // While the page is RIPing, its item takes the tree's image at index 3. The icons are compared
    // as pixels, since QIcon has no equality.
    EXPECT_EQ(monitor_.GetTree().topLevelItem(0)->child(0)->icon(0).pixmap(16, 15).toImage(),
              monitor_.GetTree().Image(3).pixmap(16, 15).toImage());
}

// The preview takes the mouse and the wheel and passes nothing on.
TEST_F(MonitorTest, TheMouseOverThePreviewNeverReachesTheTab)
{
    // Counts the mouse and wheel events that reach the tab itself. Returning false lets every
    // event go on.
    struct Counter : QObject {
        int events = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            const QEvent::Type type = event->type();
            if (type == QEvent::Wheel || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
                ++events;
            return false;
        }
    } counter;
    monitor_.show();
    // Waits until the window is shown, so the synthetic click reaches a visible widget.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&monitor_));
    // An event the preview ignores is passed on to its parent widgets, so the filter on the tab
    // would count it.
    monitor_.installEventFilter(&counter);
    CPreviewScriptCtl& preview = monitor_.GetPreview();
    const QPoint middle = preview.rect().center();
    QTest::mouseClick(&preview, Qt::LeftButton, {}, middle);
    // One wheel notch upward: an angle delta of 120, in eighths of a degree.
    QWheelEvent wheel(QPointF(middle), QPointF(preview.mapToGlobal(middle)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers at once, so the wheel's accepted flag can be read right after.
    QApplication::sendEvent(&preview, &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_EQ(counter.events, 0);
}

} // namespace
