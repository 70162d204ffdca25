/*
 * Shows a resource bitmap in a label with its exact greys recoloured from the current palette. The
 * unmapped image stays in m_bitmap, so each palette change maps from the original greys, not from
 * pixels already recoloured.
 */
#include "tazu/shell/BitmapStatic.h"

#include <QEvent>
#include <QPalette>
#include <QPixmap>

#include "tazu/shell/Resources.h"

QImage MapTo3DColors(QImage image, const QPalette& palette)
{
    if (image.isNull())
        return image;
    // RGB32 makes every pixel one QRgb, so a scan line can be read as an array of them.
    image = image.convertToFormat(QImage::Format_RGB32);
    const struct {
        QRgb grey;
        QRgb colour;
    } map[] = {
        {qRgb(128, 128, 128), palette.color(QPalette::Dark).rgb()},
        {qRgb(192, 192, 192), palette.color(QPalette::Button).rgb()},
        {qRgb(223, 223, 223), palette.color(QPalette::Midlight).rgb()},
    };
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            for (const auto& entry : map)
                if ((row[x] & 0x00FFFFFFu) == (entry.grey & 0x00FFFFFFu)) {
                    row[x] = entry.colour;
                    break;
                }
    }
    return image;
}

CBitmapStatic::CBitmapStatic(int controlId, UINT bitmapId, QWidget* parent)
    : QLabel(parent), m_bitmapId(bitmapId), m_bitmap(LoadResourceBitmap(bitmapId))
{
    setObjectName(QString::number(controlId));
    ShowBitmap();
}

void CBitmapStatic::changeEvent(QEvent* event)
{
    // The bitmap is remapped before the base class handles the event.
    if (event->type() == QEvent::PaletteChange)
        ShowBitmap();
    QLabel::changeEvent(event);
}

void CBitmapStatic::ShowBitmap()
{
    if (m_bitmap.isNull())
        clear();
    else
        setPixmap(QPixmap::fromImage(MapTo3DColors(m_bitmap, palette())));
}
