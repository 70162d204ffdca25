#include "tazu/shell/NoticesCtl.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextOption>

namespace {

// The least width asked for: the page's other controls set the width.
constexpr int kLeastCharacters = 8;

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
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    document()->setDocumentMargin(0);
    // Drawn as the page's other texts, on the page's ground.
    viewport()->setAutoFillBackground(false);
}

void CNoticesCtl::SetNotices(const QStringList& notices)
{
    const QString text = notices.join(QLatin1Char('\n'));
    setPlainText(text);
    setToolTip(text);
    m_newest = notices.isEmpty() ? 0 : static_cast<int>(text.size() - notices.last().size());
    ShowNewest();
}

void CNoticesCtl::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    ShowNewest();
}

void CNoticesCtl::ShowNewest()
{
    QTextCursor newest(document());
    newest.setPosition(m_newest);
    setTextCursor(newest);
    // From the bottom up, so that the newest notice's first line comes to
    // the top.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    ensureCursorVisible();
}

QSize CNoticesCtl::SizeOfLines(int count) const
{
    const QMargins margins = contentsMargins();
    return {fontMetrics().averageCharWidth() * kLeastCharacters + margins.left() + margins.right(),
            fontMetrics().lineSpacing() * count + margins.top() + margins.bottom()};
}

QSize CNoticesCtl::sizeHint() const
{
    return SizeOfLines(m_lines);
}

QSize CNoticesCtl::minimumSizeHint() const
{
    return SizeOfLines(1);
}
