// CNoticesCtl: the line below the monitor's page that shows what the hot
// folders have to tell, the newest last.
//
// It never decides the window's size: it asks for one line at least, breaks
// a long file name anywhere rather than grow wider, and scrolls when the
// notices take more lines than it is given; its tool tip holds them all in
// full. Its text can be selected and copied, not edited.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

class CNoticesCtl : public QPlainTextEdit {
public:
    // lines: the lines it asks for when the window has room for them.
    explicit CNoticesCtl(int lines, QWidget* parent = nullptr);

    // Shows the notices, one paragraph each, with the newest one's start
    // in view.
    void SetNotices(const QStringList& notices);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The size that shows count lines; as narrow as a few characters.
    QSize SizeOfLines(int count) const;
    // Scrolls the newest notice's start into view, at the top when more
    // follows it than there is room for.
    void ShowNewest();

    int m_lines;
    // Where the newest notice starts in the text.
    int m_newest = 0;
};
