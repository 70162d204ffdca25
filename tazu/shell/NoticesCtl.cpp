#include "tazu/shell/NoticesCtl.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QToolTip>
#include <QtMath>

#include <algorithm>

#include "tazu/shell/NoticesTip.h"
#include "tazu/shell/ShortenedNames.h"
#include "tazu/shell/WrappedLines.h"

namespace {

// The least width asked for: the page's other controls set the width.
constexpr int kLeastCharacters = 8;

// The share of the line a name may take: a long file name or folder is
// shortened to it, so that what a notice says after its names (what to do)
// still has the room reserved, whatever the names' length.
constexpr int kNameShare = 3;

// What the tool tip leaves free on each side of the screen: room for the
// tip's own frame and margins, and a little air.
constexpr int kTipScreenMargin = 24;
// What the tool tip leaves free above and below the pointer: more than the
// pointer's own height, by which a tip is set below it, and more than the
// gap a tip set above it keeps.
constexpr int kTipPointerMargin = 32;
// The longest line of the tool tip where the screen is wide enough: lines
// much longer are hard to follow.
constexpr int kTipCharacters = 100;

// The height a line of the tool tip takes in its font, or a little more:
// the tip's lines are spaced by the font's line spacing, the last one takes
// its whole height.
int TipLineHeight(const QFont& font)
{
    const QFontMetricsF metrics(font);
    return qCeil(std::max(metrics.height(), metrics.lineSpacing()));
}

// The part of the screen the tool tip is made for: the side of the pointer
// with more room. A tip is set below the pointer where it fits, else above
// it; one taller than the room on either side is pushed over the pointer,
// which then rests on the tip instead of the line, and the tip closes at
// once.
QRect TipRoom(const QRect& screen, const QPoint& pointer)
{
    const QRect room =
        screen.marginsRemoved(QMargins(kTipScreenMargin, kTipScreenMargin, kTipScreenMargin, kTipScreenMargin));
    QRect above = room;
    above.setBottom(pointer.y() - kTipPointerMargin);
    QRect below = room;
    below.setTop(pointer.y() + kTipPointerMargin);
    return above.height() > below.height() ? above : below;
}

} // namespace

CNoticesCtl::CNoticesCtl(int lines, QWidget* parent) : QPlainTextEdit(parent), m_lines(lines)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Not a stop of the tab order, as no text of the page is; a click still
    // lets the keyboard copy what was selected.
    setFocusPolicy(Qt::ClickFocus);
    setFrameShape(QFrame::NoFrame);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    document()->setDocumentMargin(0);
    // Drawn as the page's other texts, on the page's ground.
    viewport()->setAutoFillBackground(false);
}

void CNoticesCtl::SetNotices(const QStringList& notices)
{
    m_notices = notices;
    setToolTip(notices.join(QLatin1Char('\n')));
    ShowNotices();
    updateGeometry();
}

void CNoticesCtl::ShowNotices()
{
    m_shownFor = LineWidth();
    const QFontMetrics metrics = fontMetrics();
    QStringList shown;
    for (const QString& notice : m_notices)
        shown.append(ShortenLongNames(notice, metrics, m_shownFor / kNameShare));
    m_newest = shown.isEmpty() ? QString() : shown.last();
    setPlainText(shown.join(QLatin1Char('\n')));
    ShowNewest();
}

bool CNoticesCtl::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip || toolTip().isEmpty())
        return QPlainTextEdit::event(event);
    ShowToolTip(static_cast<QHelpEvent*>(event)->globalPos());
    return true;
}

void CNoticesCtl::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    if (LineWidth() == m_shownFor) {
        ShowNewest();
        return;
    }
    // The names are shortened to a share of the new width, and the newest
    // notice takes more lines or fewer.
    ShowNotices();
    updateGeometry();
}

void CNoticesCtl::showEvent(QShowEvent* event)
{
    QPlainTextEdit::showEvent(event);
    // While hidden (on another tab, or before the first notice) the edit
    // reckons its scroll range as if a single line showed, so the newest
    // notice was scrolled to the top with blank room below it; being shown
    // does not reckon the range again, setting the text while shown does.
    if (m_scrolledWhileHidden)
        ShowNotices();
}

int CNoticesCtl::LineWidth() const
{
    const QMargins margins = contentsMargins();
    return width() - margins.left() - margins.right() - verticalScrollBar()->sizeHint().width();
}

int CNoticesCtl::NewestStart() const
{
    // The count includes the end of the last paragraph.
    return document()->characterCount() - 1 - static_cast<int>(m_newest.size());
}

void CNoticesCtl::ShowNewest()
{
    m_scrolledWhileHidden = !isVisible();
    QTextCursor newest(document());
    newest.setPosition(NewestStart());
    setTextCursor(newest);
    // From the bottom up, so that the newest notice's first line comes to
    // the top.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    ensureCursorVisible();
}

void CNoticesCtl::ShowToolTip(const QPoint& at)
{
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = this->screen();
    const QRect room = TipRoom(screen->availableGeometry(), at);
    const QFont font = QToolTip::font();
    const int readable = QFontMetrics(font).averageCharWidth() * kTipCharacters;
    const QStringList lines =
        NoticesTipLines(m_notices, font, std::min(readable, room.width()), room.height() / TipLineHeight(font));
    QToolTip::showText(at, TipTextOfLines(lines), this, QRect(), toolTipDuration());
}

int CNoticesCtl::NewestLines() const
{
    if (m_newest.isEmpty())
        return 0;
    return static_cast<int>(WrapLines(m_newest, font(), LineWidth()).size());
}

QSize CNoticesCtl::SizeOfLines(int count, int ends) const
{
    const QMargins margins = contentsMargins();
    // A notice's last line takes its whole height, the lines before it their
    // spacing (which a font may set closer than its height); and the text
    // is taken to fit only when it ends a pixel above the view's bottom, so
    // one more spares a scroll bar for text that fits.
    const QFontMetricsF metrics(font());
    const qreal whole = std::max(metrics.height(), metrics.lineSpacing());
    const int height = qCeil(metrics.lineSpacing() * (count - ends) + whole * ends) + 1;
    return {fontMetrics().averageCharWidth() * kLeastCharacters + margins.left() + margins.right(),
            height + margins.top() + margins.bottom()};
}

QSize CNoticesCtl::sizeHint() const
{
    const int newest = NewestLines();
    if (newest == 0)
        return minimumSizeHint();
    return minimumSizeHint().expandedTo(SizeOfLines(newest, 1));
}

QSize CNoticesCtl::minimumSizeHint() const
{
    // Any of the lines it keeps room for may end a notice. Reckoned for
    // fewer ends, the lines would not all fit where more notices end among
    // them, and the edit, which shows whole lines from the top, would show
    // one line fewer and leave its room blank below the newest notice.
    return SizeOfLines(m_lines, m_lines);
}
