// CNoticesCtl: the line below the monitor's page that shows what the hot
// folders have to tell, the newest last.
//
// It never decides the window's width: it breaks a long file name anywhere
// rather than grow wider. Its room below the page is kept from the start,
// even while it is hidden, so the window's least size already holds it and
// nothing moves when the first notice comes; beyond that room it asks for
// the height that shows the newest notice whole, which it gets where the
// page above has height to spare. A long name in a notice (a run without
// spaces wider than a share of the line) is shortened in its middle, so
// that the newest notice, however long its names, reads to its end in that
// room. What does not fit is scrolled to; the newest notice's start is
// always in view, and where the rest of it fits, its last line is the
// control's last. Its tool tip holds them in full, wrapped once for the
// screen and drawn in those lines: as many of the newest as the screen
// holds above or below the pointer, the newest always, and how many earlier
// ones the line holds besides; the tool tip's text (toolTip()) holds them
// all. Its text can be selected and copied (as shown, shortened), not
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
    // in view; every one is kept whole for the tool tip.
    void SetNotices(const QStringList& notices);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Shows the notices with their names shortened for the control's width.
    void ShowNotices();
    // The width of a line of text, with room left for the scroll bar
    // whether it shows or not, so that what is shown and asked for never
    // depends on the bar it may get.
    int LineWidth() const;
    // The size that shows count lines, ends of them the last of a notice;
    // as narrow as a few characters.
    QSize SizeOfLines(int count, int ends) const;
    // The lines the newest notice takes at the control's line width.
    int NewestLines() const;
    // Where the newest notice starts in the text.
    int NewestStart() const;
    // Scrolls the newest notice's start into view, at the top when more
    // follows it than there is room for.
    void ShowNewest();
    // Shows the tool tip for the pointer at the point: within the screen
    // there, and beside the pointer rather than under it.
    void ShowToolTip(const QPoint& at);

    int m_lines;
    // The notices whole, the newest last.
    QStringList m_notices;
    // The newest notice as shown: the text's last paragraph.
    QString m_newest;
    // The line width the names were shortened for.
    int m_shownFor = -1;
    // Whether the newest notice was last scrolled to while the control was
    // hidden, when the edit's scroll range is not to be trusted.
    bool m_scrolledWhileHidden = false;
};
