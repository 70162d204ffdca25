/*
 * Checks that bitmaps shown in dialogs take the colours of the widget they sit on. MapTo3DColors
 * swaps the exact greys 128, 192 and 223 for the palette's Dark, Button and Midlight colours and
 * leaves every other pixel alone. CBitmapStatic loads a resource bitmap by id, takes its control
 * id as its object name, and maps the image again against its new parent's palette when it is
 * moved.
 */
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/screenshot.h"
#include "support/temp_dir.h"
#include "tazu/shell/BitmapStatic.h"
#include "tazu/shell/Resources.h"

namespace {

// Only the three roles the mapping reads are set; every other role keeps Qt's default.
QPalette ThreeDPalette(QColor shadow, QColor face, QColor light)
{
    QPalette palette;
    palette.setColor(QPalette::Dark, shadow);
    palette.setColor(QPalette::Button, face);
    palette.setColor(QPalette::Midlight, light);
    return palette;
}

TEST(BitmapStatic, GreysBecomeThe3DColours)
{
    const QPalette palette = ThreeDPalette(QColor(10, 20, 30), QColor(40, 50, 60), QColor(70, 80, 90));
    // A single channel off by one is not a match, so the grey test is exact; white and black pass
    // unchanged.
    const struct {
        QRgb in, out;
    } cases[] = {
        {qRgb(128, 128, 128), qRgb(10, 20, 30)},
        {qRgb(192, 192, 192), qRgb(40, 50, 60)},
        {qRgb(223, 223, 223), qRgb(70, 80, 90)},
        {qRgb(127, 128, 128), qRgb(127, 128, 128)}, // near misses stay
        {qRgb(255, 255, 255), qRgb(255, 255, 255)},
        {qRgb(0, 0, 0), qRgb(0, 0, 0)},
    };
    // Each case gets one pixel in a one-row RGB32 image, so index i ties each input to its output.
    QImage image(static_cast<int>(std::size(cases)), 1, QImage::Format_RGB32);
    for (int i = 0; i < image.width(); ++i)
        image.setPixel(i, 0, cases[i].in);
    const QImage mapped = MapTo3DColors(image, palette);
    for (int i = 0; i < image.width(); ++i)
        EXPECT_EQ(mapped.pixel(i, 0), cases[i].out) << i;
}

TEST(BitmapStatic, ShowsItsBitmapInTheColoursItSitsOn)
{
    QWidget page;
    page.setPalette(ThreeDPalette(QColor(0, 0, 90), QColor(200, 220, 240), QColor(230, 240, 250)));
    auto* reset = new CBitmapStatic(1096, IDB_RESET, &page);
    // An id with no bitmap gives a null pixmap rather than a failed construction.
    auto* missing = new CBitmapStatic(1097, 9999, &page);
    EXPECT_EQ(reset->objectName().toStdString(), "1096");
    const QImage source = LoadResourceBitmap(IDB_RESET);
    ASSERT_EQ(reset->pixmap(Qt::ReturnByValue).size(), source.size());
    QImage shown = reset->pixmap(Qt::ReturnByValue).toImage();
    // The expected values are exactly the palette's colours, so the greys were replaced, not
    // blended.
    EXPECT_EQ(shown.pixel(2, 14), qRgb(200, 220, 240));  // face
    EXPECT_EQ(shown.pixel(0, 0), qRgb(230, 240, 250));   // light edge
    EXPECT_EQ(shown.pixel(15, 15), qRgb(0, 0, 90));      // shadow edge
    EXPECT_TRUE(missing->pixmap(Qt::ReturnByValue).isNull());

    // Moved onto other colours, it follows them.
    QWidget other;
    other.setPalette(ThreeDPalette(QColor(1, 2, 3), QColor(4, 5, 6), QColor(7, 8, 9)));
    // Reparenting alone, with no further call, is enough to pick up the new palette.
    reset->setParent(&other);
    shown = reset->pixmap(Qt::ReturnByValue).toImage();
    EXPECT_EQ(shown.pixel(2, 14), qRgb(4, 5, 6));

    other.resize(40, 40);
    other.show();
    TempDir dir;
    // The screenshot is saved only for inspection; nothing compares it.
    SaveScreenshot(other, dir.path(), "bitmap-static");
}

} // namespace
