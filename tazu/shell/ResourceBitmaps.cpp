// The program's bitmaps, drawn at their own sizes. The small labels of the
// correction fields stand on the dialog grey, with light and dark grey
// edges, so that the bitmap statics can map those greys to the 3-D colours.
#include <cmath>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "tazu/shell/Resources.h"

namespace {

// These are the exact greys that the label frames are drawn with: kGrey is the ground, kLightGrey
// the top and left edges, and kDarkGrey the bottom and right edges.
const QColor kLightGrey(223, 223, 223);
const QColor kGrey(192, 192, 192);
const QColor kDarkGrey(128, 128, 128);
constexpr int kLabelSize = 16;

QImage NewImage(int width, int height, const QColor& fill)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// A label: grey ground with a raised light and dark grey frame, then the picture.
template <class Draw>
QImage Label(Draw draw)
{
    // The light top and left lines and the dark bottom and right lines give a raised look. The
    // dark lines start at 1, so the corners at (15, 0) and (0, 15) stay light.
    QImage image = NewImage(kLabelSize, kLabelSize, kGrey);
    QPainter painter(&image);
    painter.setPen(kLightGrey);
    painter.drawLine(0, 0, kLabelSize - 1, 0);
    painter.drawLine(0, 0, 0, kLabelSize - 1);
    painter.setPen(kDarkGrey);
    painter.drawLine(1, kLabelSize - 1, kLabelSize - 1, kLabelSize - 1);
    painter.drawLine(kLabelSize - 1, 1, kLabelSize - 1, kLabelSize - 1);
    // Antialiasing is switched on only after the frame, so the frame stays crisp single pixels and
    // only the picture is smoothed.
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

void Sun(QPainter& p)
{
    // Eight rays at 45-degree steps run from radius 4.5 to 6.5 around the centre (8, 8). The
    // filled disc of radius 3.5 drawn next leaves a one-unit gap before the rays.
    p.setPen(QPen(QColor(200, 120, 0), 1.2));
    for (int i = 0; i < 8; ++i) {
        const double angle = i * M_PI / 4;
        p.drawLine(QPointF(8 + 4.5 * std::cos(angle), 8 + 4.5 * std::sin(angle)),
                   QPointF(8 + 6.5 * std::cos(angle), 8 + 6.5 * std::sin(angle)));
    }
    p.setBrush(QColor(255, 210, 0));
    p.drawEllipse(QPointF(8, 8), 3.5, 3.5);
}

void Contrast(QPainter& p)
{
    const QRectF disc(2.5, 2.5, 11, 11);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 250));
    // Qt measures angles in sixteenths of a degree. This pie sweeps from 90 to 270 degrees, the
    // left half in near-white; the next sweeps from -90 to 90, the right half in black. The
    // outline then closes the disc.
    p.drawPie(disc, 90 * 16, 180 * 16);
    p.setBrush(QColor(0, 0, 0));
    p.drawPie(disc, -90 * 16, 180 * 16);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc);
}

void Drop(QPainter& p, const QColor& colour)
{
    QPainterPath drop;
    // The path starts at the tip (8, 2) and curves down to (13, 10). arcTo then runs clockwise on
    // screen (a negative span) along the bottom half of the 10 x 9 ellipse centred at (8, 10), and
    // a last curve returns to the tip.
    drop.moveTo(8, 2);
    drop.cubicTo(8, 2, 13, 8, 13, 10);
    drop.arcTo(QRectF(3, 5.5, 10, 9), 0, -180);
    drop.cubicTo(3, 8, 8, 2, 8, 2);
    // The outline is the fill colour darkened by the factor 160.
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    p.drawPath(drop);
}

void Arrow(QPainter& p, QPointF from, QPointF to)
{
    p.setPen(QPen(QColor(0, 0, 0), 1.3));
    p.drawLine(from, to);
    // Scales from→to to a unit direction and takes its perpendicular. The filled head has its tip
    // at to, with its base 3.5 back along the line and 2.5 out to each side. from and to must
    // differ, or the division is by zero.
    const QPointF direction = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF side(-direction.y(), direction.x());
    p.setBrush(QColor(0, 0, 0));
    p.drawPolygon(QPolygonF({to, to - direction * 3.5 + side * 2.5, to - direction * 3.5 - side * 2.5}));
}

void Scale(QPainter& p)
{
    p.setPen(QPen(QColor(0, 0, 128), 1));
    p.setBrush(Qt::NoBrush);
    // An inner 7 x 7 square in the lower left of the 11 x 11 square, with an arrow from the small
    // square out to the large square's upper right corner.
    p.drawRect(QRectF(2.5, 6.5, 7, 7));
    p.drawRect(QRectF(2.5, 2.5, 11, 11));
    Arrow(p, QPointF(5, 11), QPointF(12, 4));
}

void OffsetX(QPainter& p)
{
    // Two arrows from the centre, out to x 14 and x 2, form one double-headed horizontal arrow.
    Arrow(p, QPointF(8, 8), QPointF(14, 8));
    Arrow(p, QPointF(8, 8), QPointF(2, 8));
}

void OffsetY(QPainter& p)
{
    Arrow(p, QPointF(8, 8), QPointF(8, 14));
    Arrow(p, QPointF(8, 8), QPointF(8, 2));
}

void Reset(QPainter& p)
{
    p.setPen(QPen(QColor(0, 96, 0), 1.6));
    p.setBrush(Qt::NoBrush);
    // The 270-degree arc starts at 60 degrees and leaves a gap at the upper right; the triangular
    // head is drawn in that gap, near the arc's start.
    p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 96, 0));
    p.drawPolygon(QPolygonF({QPointF(12.5, 1.5), QPointF(13.5, 7), QPointF(8, 5.5)}));
}

// The splash and About box: a dark ground (the texts written over it are
// white), a colour bar of printing primaries and grey steps, and crop marks.
QImage Splash()
{
    constexpr int width = 420, height = 260;
    QImage image = NewImage(width, height, QColor(0, 0, 0));
    QPainter p(&image);
    QLinearGradient ground(0, 0, 0, height);
    ground.setColorAt(0, QColor(24, 52, 86));
    ground.setColorAt(1, QColor(6, 14, 28));
    p.fillRect(image.rect(), ground);

    const QColor patches[] = {
        {0, 174, 239}, {236, 0, 140}, {255, 241, 0}, {35, 31, 32},  {237, 28, 36},  {0, 166, 81},
        {46, 49, 146}, {60, 60, 60},  {100, 100, 100}, {140, 140, 140}, {180, 180, 180}, {220, 220, 220},
    };
    // barLeft centres the 12 patches: (420 - 288) / 2 = 66, so the bar runs from x 66 to 354, from
    // y 70 down.
    const int patch = 24, barLeft = (width - 12 * patch) / 2, barTop = 70;
    for (int i = 0; i < 12; ++i)
        p.fillRect(barLeft + i * patch, barTop, patch, patch, patches[i]);

    p.setPen(QPen(QColor(150, 170, 190), 1));
    const int margin = 16, mark = 12;
    // One mark for each of the four corners, 16 pixels in from the edges; the signs of dx and dy
    // point each pair of 12-pixel lines inward. Example: the corner (403, 243) draws lines to
    // (391, 243) and to (403, 231).
    for (int x : {margin, width - margin - 1})
        for (int y : {margin, height - margin - 1}) {
            const int dx = x < width / 2 ? mark : -mark, dy = y < height / 2 ? mark : -mark;
            p.drawLine(x, y, x + dx, y);
            p.drawLine(x, y, x, y + dy);
        }
    return image;
}

// The monitor tree's pictures, each 16 x 15 on the tree's white: a page
// and a closed folder in six states (plain, paused, printed in grey, being
// RIPed with a green arrow, failed with a red arrow, blank), then an open
// folder plain, paused and grey.
constexpr int kStateWidth = 16, kStateHeight = 15;

// Grey and Blank draw nothing themselves: Grey makes the holder grey, and Blank leaves out its
// lines.
enum class Holder { Page, Folder, OpenFolder };
enum class Mark { None, Pause, Grey, GreenArrow, RedArrow, Blank };

// grey switches to the lighter outline and fill. lines draws the four text lines on a page; on a
// folder, a false value paints a white block over the front instead.
void DrawHolder(QPainter& p, Holder holder, bool grey, bool lines)
{
    const QColor edge = grey ? QColor(150, 150, 150) : QColor(64, 64, 64);
    p.setPen(QPen(edge, 1));
    if (holder == Holder::Page) {
        p.setBrush(grey ? QColor(220, 220, 220) : QColor(255, 255, 255));
        // A page outline with its top right corner folded in by 3 units, the fold shown by the two
        // short lines that follow.
        p.drawPolygon(QPolygonF({QPointF(3.5, 0.5), QPointF(9.5, 0.5), QPointF(12.5, 3.5), QPointF(12.5, 13.5),
                                 QPointF(3.5, 13.5)}));
        p.drawLine(QPointF(9.5, 0.5), QPointF(9.5, 3.5));
        p.drawLine(QPointF(9.5, 3.5), QPointF(12.5, 3.5));
        if (lines) {
            p.setPen(QPen(grey ? QColor(170, 170, 170) : QColor(0, 0, 160), 1));
            for (int y = 5; y <= 11; y += 2)
                p.drawLine(5, y, 10, y);
        }
        return;
    }
    const QColor body = grey ? QColor(200, 200, 200) : QColor(250, 210, 80);
    // The folder's back, with its tab, is painted first in a darker shade. The front is then
    // painted over it: a flat rectangle when the folder is closed, a slanted four-sided shape when
    // it is open.
    p.setBrush(body.darker(115));
    p.drawPolygon(QPolygonF({QPointF(0.5, 3.5), QPointF(5.5, 3.5), QPointF(6.5, 4.5), QPointF(14.5, 4.5),
                             QPointF(14.5, 13.5), QPointF(0.5, 13.5)}));
    p.setBrush(body);
    if (holder == Holder::Folder)
        p.drawRect(QRectF(0.5, 5.5, 14, 8));
    else
        p.drawPolygon(QPolygonF({QPointF(2.5, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5), QPointF(0.5, 13.5)}));
    if (!lines) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(QRectF(4, 8, 7, 4));
    }
}

void DrawMark(QPainter& p, Mark mark)
{
    p.setPen(Qt::NoPen);
    // Only Pause and the two arrows draw anything. The pause bars sit at the lower right, and the
    // arrow comes in from the left with its tip at x 10.
    switch (mark) {
    case Mark::Pause:
        p.setBrush(QColor(0, 0, 0));
        p.drawRect(QRectF(10, 8, 2, 6));
        p.drawRect(QRectF(13, 8, 2, 6));
        break;
    case Mark::GreenArrow:
    case Mark::RedArrow:
        p.setPen(QPen(QColor(0, 0, 0), 0.8));
        p.setBrush(mark == Mark::GreenArrow ? QColor(0, 190, 0) : QColor(230, 0, 0));
        p.drawPolygon(QPolygonF({QPointF(0.5, 6), QPointF(5, 6), QPointF(5, 3), QPointF(10, 8), QPointF(5, 13),
                                 QPointF(5, 10), QPointF(0.5, 10)}));
        break;
    default:
        break;
    }
}

QImage PageStates()
{
    const struct {
        Holder holder;
        Mark mark;
    } pictures[] = {
        {Holder::Page, Mark::None},         {Holder::Page, Mark::Pause},        {Holder::Page, Mark::Grey},
        {Holder::Page, Mark::GreenArrow},   {Holder::Page, Mark::RedArrow},     {Holder::Page, Mark::Blank},
        {Holder::Folder, Mark::None},       {Holder::Folder, Mark::Pause},      {Holder::Folder, Mark::Grey},
        {Holder::Folder, Mark::GreenArrow}, {Holder::Folder, Mark::RedArrow},   {Holder::Folder, Mark::Blank},
        {Holder::OpenFolder, Mark::None},   {Holder::OpenFolder, Mark::Pause},  {Holder::OpenFolder, Mark::Grey},
    };
    // One strip, 240 x 15, holds the 15 pictures side by side in table order, with picture i
    // starting at x = 16 i.
    QImage image = NewImage(kStateWidth * 15, kStateHeight, QColor(255, 255, 255));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 15; ++i) {
        // save and restore keep each picture's offset and clip from carrying over to the next
        // picture, and the clip stops a drawing from spilling into its neighbour's 16-pixel cell.
        p.save();
        p.translate(i * kStateWidth, 0);
        p.setClipRect(0, 0, kStateWidth, kStateHeight);
        // Example: picture 8, a Folder with Grey, is drawn grey with lines true, so it gets no
        // white block and no mark.
        DrawHolder(p, pictures[i].holder, pictures[i].mark == Mark::Grey, pictures[i].mark != Mark::Blank);
        DrawMark(p, pictures[i].mark);
        p.restore();
    }
    return image;
}

} // namespace

QImage LoadResourceBitmap(UINT id)
{
    switch (id) {
    case IDB_PAGE_STATES:
        return PageStates();
    case IDB_SPLASH:
        return Splash();
    case IDB_SCALE:
        return Label(Scale);
    case IDB_OFFSET_X:
        return Label(OffsetX);
    case IDB_OFFSET_Y:
        return Label(OffsetY);
    case IDB_INTENSITY:
        return Label(Sun);
    case IDB_CONTRAST:
        return Label(Contrast);
    case IDB_RED:
        return Label([](QPainter& p) { Drop(p, QColor(230, 0, 0)); });
    case IDB_GREEN:
        return Label([](QPainter& p) { Drop(p, QColor(0, 180, 0)); });
    case IDB_BLUE:
        return Label([](QPainter& p) { Drop(p, QColor(0, 64, 230)); });
    case IDB_RESET:
        return Label(Reset);
    default:
        // An id not handled here gives a null QImage.
        return {};
    }
}
