/*
 * Checks the shell's built-in resources: string-table entries, bitmaps and icons loaded by id,
 * with an unknown id giving an empty result. Strings are found only after AddShellStringResources
 * has registered them.
 */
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
    // The application title names the program when it starts.
    for (UINT id : {UINT{IDS_TITLE}, AFX_IDS_APP_TITLE}) {
        CString text;
        EXPECT_TRUE(text.LoadString(id)) << id;
        EXPECT_EQ(text, CString(u"Rastelo")) << id;
    }
    // A failed load leaves the string's earlier text in place.
    CString missing(u"kept");
    EXPECT_FALSE(missing.LoadString(1));
    EXPECT_EQ(missing, CString(u"kept"));
}

TEST(Resources, BitmapsAtTheirOwnSizes)
{
    // Each bitmap keeps the size it was drawn at. The splash and the page-state strip have their
    // own sizes, and the button images are 16 by 16.
    const struct {
        UINT id;
        QSize size;
    } cases[] = {
        {IDB_SPLASH, {420, 260}}, {IDB_SCALE, {16, 16}},     {IDB_OFFSET_X, {16, 16}}, {IDB_OFFSET_Y, {16, 16}},
        {IDB_INTENSITY, {16, 16}}, {IDB_CONTRAST, {16, 16}}, {IDB_RED, {16, 16}},      {IDB_GREEN, {16, 16}},
        {IDB_BLUE, {16, 16}},      {IDB_RESET, {16, 16}},     {IDB_PAGE_STATES, {240, 15}},
    };
    for (const auto& c : cases) {
        const QImage bitmap = LoadResourceBitmap(c.id);
        EXPECT_EQ(bitmap.size(), c.size) << c.id;
        // The labels stand on the dialog grey that the statics map.
        if (c.id != IDB_SPLASH && c.id != IDB_PAGE_STATES) {
            EXPECT_EQ(bitmap.pixel(2, 14), qRgb(192, 192, 192)) << c.id;
        }
    }
    // 999 matches no bitmap, so the loader returns a null image.
    EXPECT_TRUE(LoadResourceBitmap(999).isNull());
}

TEST(Resources, IconsAtBothSizes)
{
    for (UINT id : {IDI_APPLICATION_ICON, IDI_FOLDER, IDI_FOLDER_DISABLED, IDI_FOLDER_SUBFOLDERS, IDI_ARROW_DOWN,
                    IDI_ARROW_UP, IDI_STATUS_IDLE, IDI_STATUS_RIPPING, IDI_STATUS_HELD}) {
        const QIcon icon = LoadResourceIcon(id);
        ASSERT_FALSE(icon.isNull()) << id;
        const QList<QSize> sizes = icon.availableSizes();
        // availableSizes lists the images the icon actually holds, so both sizes must be present
        // in it.
        EXPECT_TRUE(sizes.contains(QSize(32, 32))) << id;
        EXPECT_TRUE(sizes.contains(QSize(16, 16))) << id;
        // Something is drawn: the centre is not transparent.
        EXPECT_GT(qAlpha(icon.pixmap(32).toImage().pixel(16, 16)), 0) << id;
    }
    // 999 matches no icon, so the loader returns a null icon.
    EXPECT_TRUE(LoadResourceIcon(999).isNull());
}

} // namespace
