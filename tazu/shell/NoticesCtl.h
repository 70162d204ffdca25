// CNoticesCtl: the line below the monitor's page that shows what the hot
// folders have to tell, the newest last.
//
// It never decides the window's width: it breaks a long file name anywhere
// rather than grow wider. Its room below the page is kept from the start,
// even while it is hidden, so the window's least size already holds it and
// nothing moves when the first notice comes; beyond that room it asks for
// the height that shows the newest notice whole, which it gets where the
// page above has height to spare. What does not fit is scrolled to; the
// newest notice's start is always in view. Its tool tip holds them all in
// full, wrapped to the screen. Its text can be selected and copied, not
// edited.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

class CNoticesCtl : public QPlainTextEdit {
public:
    // lines: the lines it always has room for.
    explicit CNoticesCtl(int lines, QWidget* parent = nullptr);

    // Shows the notices, one paragraph each, with the newest one's start
    // in view.
    void SetNotices(const QStringList& notices);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The size that shows count lines; as narrow as a few characters.
    QSize SizeOfLines(int count) const;
    // The lines the newest notice takes at the control's width, with room
    // left for the scroll bar whether it shows or not, so that what it asks
    // for never depends on the bar it may get.
    int NewestLines() const;
    // Where the newest notice starts in the text.
    int NewestStart() const;
    // Scrolls the newest notice's start into view, at the top when more
    // follows it than there is room for.
    void ShowNewest();
    // Shows the tool tip at the point, wrapped within the screen there.
    void ShowToolTip(const QPoint& at);

    int m_lines;
    // The newest notice: the text's last paragraph.
    QString m_newest;
};
