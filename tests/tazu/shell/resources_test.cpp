#include <QIcon>
#include <QImage>
#include <gtest/gtest.h>

#include "platform/mfc/cstring.h"
#include "platform/mfc/winapp.h"
#include "tazu/shell/Resources.h"

namespace {

TEST(Resources, StringTable)
{
    AddShellStringResources();
    const struct {
        UINT id;
        const char16_t* text;
    } cases[] = {
        {IDS_TITLE, u"Rastelo"},
        {AFX_IDS_APP_TITLE, u"Rastelo"},
        {IDS_RIP_ERROR, u"RIP Error"},
        {IDS_STOP_BATCH, u"Do you want to stop RIPing the batch?"},
        {IDS_TAB_MONITOR, u"Monitor"},
        {IDS_TAB_AUTOMATIC, u"Automatic Settings"},
        {IDS_PAGE_GENERAL, u"General"},
        {IDS_PAGE_POSTPROCESS, u"Post-Processing"},
    };
    for (const auto& c : cases) {
        CString text;
        EXPECT_TRUE(text.LoadString(c.id)) << c.id;
        EXPECT_EQ(text, CString(c.text)) << c.id;
    }
    CString missing(u"kept");
    EXPECT_FALSE(missing.LoadString(1));
    EXPECT_EQ(missing, CString(u"kept"));
}

TEST(Resources, BitmapsAtTheirOwnSizes)
{
    const struct {
        UINT id;
        QSize size;
    } cases[] = {
        {IDB_SPLASH, {420, 260}}, {IDB_SCALE, {16, 16}},     {IDB_OFFSET_X, {16, 16}}, {IDB_OFFSET_Y, {16, 16}},
        {IDB_INTENSITY, {16, 16}}, {IDB_CONTRAST, {16, 16}}, {IDB_RED, {16, 16}},      {IDB_GREEN, {16, 16}},
        {IDB_BLUE, {16, 16}},      {IDB_RESET, {16, 16}},
    };
    for (const auto& c : cases) {
        const QImage bitmap = LoadResourceBitmap(c.id);
        EXPECT_EQ(bitmap.size(), c.size) << c.id;
        // The labels stand on the dialog grey that the statics map.
        if (c.id != IDB_SPLASH) {
            EXPECT_EQ(bitmap.pixel(2, 14), qRgb(192, 192, 192)) << c.id;
        }
    }
    EXPECT_TRUE(LoadResourceBitmap(107).isNull());
}

TEST(Resources, IconsAtBothSizes)
{
    for (UINT id : {IDI_APPLICATION_ICON, IDI_FOLDER, IDI_FOLDER_DISABLED, IDI_FOLDER_SUBFOLDERS, IDI_ARROW_DOWN,
                    IDI_ARROW_UP, IDI_STATUS_IDLE, IDI_STATUS_RIPPING, IDI_STATUS_HELD}) {
        const QIcon icon = LoadResourceIcon(id);
        ASSERT_FALSE(icon.isNull()) << id;
        const QList<QSize> sizes = icon.availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(32, 32))) << id;
        EXPECT_TRUE(sizes.contains(QSize(16, 16))) << id;
        // Something is drawn: the centre is not transparent.
        EXPECT_GT(qAlpha(icon.pixmap(32).toImage().pixel(16, 16)), 0) << id;
    }
    EXPECT_TRUE(LoadResourceIcon(999).isNull());
}

} // namespace
