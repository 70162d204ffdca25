// The program's icons, drawn for the standard and the small icon size from
// one design on a 32 x 32 grid.
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

#include "tazu/shell/Resources.h"

namespace {

using DrawIcon = void (*)(QPainter&);

void Folder(QPainter& p, const QColor& colour, QPointF at = {0, 0})
{
    p.save();
    p.translate(at);
    p.setPen(QPen(colour.darker(170), 1.5));
    p.setBrush(colour.darker(115));
    p.drawRoundedRect(QRectF(2, 6, 12, 6), 1.5, 1.5);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(2, 9, 28, 19), 2, 2);
    p.restore();
}

void FolderIcon(QPainter& p) { Folder(p, QColor(250, 200, 60)); }
void DisabledFolderIcon(QPainter& p) { Folder(p, QColor(176, 176, 176)); }

void SubfoldersIcon(QPainter& p)
{
    p.scale(0.8, 0.8);
    Folder(p, QColor(230, 180, 50), QPointF(8, 8));
    Folder(p, QColor(250, 200, 60), QPointF(0, 0));
}

void Triangle(QPainter& p, bool up)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0));
    if (up)
        p.drawPolygon(QPolygonF({QPointF(16, 7), QPointF(27, 23), QPointF(5, 23)}));
    else
        p.drawPolygon(QPolygonF({QPointF(5, 9), QPointF(27, 9), QPointF(16, 25)}));
}

void UpIcon(QPainter& p) { Triangle(p, true); }
void DownIcon(QPainter& p) { Triangle(p, false); }

void Light(QPainter& p, const QColor& colour)
{
    QRadialGradient lamp(QPointF(12, 12), 16);
    lamp.setColorAt(0, colour.lighter(170));
    lamp.setColorAt(1, colour.darker(120));
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(lamp);
    p.drawEllipse(QRectF(3, 3, 26, 26));
}

void IdleIcon(QPainter& p) { Light(p, QColor(210, 20, 20)); }
void RippingIcon(QPainter& p) { Light(p, QColor(20, 170, 40)); }
void HeldIcon(QPainter& p) { Light(p, QColor(240, 160, 0)); }

// A sheet with a colour bar on a rounded tile.
void ApplicationIcon(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(24, 52, 86));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    p.setBrush(QColor(245, 245, 245));
    p.drawRect(QRectF(8, 5, 16, 22));
    const QColor bar[] = {{0, 174, 239}, {236, 0, 140}, {255, 241, 0}, {35, 31, 32}};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(bar[i]);
        p.drawRect(QRectF(10 + i * 3, 20, 3, 4));
    }
}

DrawIcon IconDesign(UINT id)
{
    switch (id) {
    case IDI_APPLICATION_ICON:
        return ApplicationIcon;
    case IDI_FOLDER:
        return FolderIcon;
    case IDI_FOLDER_DISABLED:
        return DisabledFolderIcon;
    case IDI_FOLDER_SUBFOLDERS:
        return SubfoldersIcon;
    case IDI_ARROW_DOWN:
        return DownIcon;
    case IDI_ARROW_UP:
        return UpIcon;
    case IDI_STATUS_IDLE:
        return IdleIcon;
    case IDI_STATUS_RIPPING:
        return RippingIcon;
    case IDI_STATUS_HELD:
        return HeldIcon;
    default:
        return nullptr;
    }
}

QPixmap Render(DrawIcon draw, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    draw(painter);
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

QIcon LoadResourceIcon(UINT id)
{
    const DrawIcon draw = IconDesign(id);
    if (!draw)
        return {};
    QIcon icon;
    for (int size : {32, 16})
        icon.addPixmap(Render(draw, size));
    return icon;
}
