// The preview of the monitor tab: a miniature of the page being RIPed, the
// small copy of the rendered page that its image file keeps, drawn
// colour-managed for the display as a sheet on a grey ground.
//
// The control takes no mouse input of its own and never passes the mouse
// (the wheel included) on to the tab. It redraws only when it is
// invalidated (a new page, a clear, or a normal repaint) and shows the
// image file's preview as it is at that moment; the RIP worker may replace
// it meanwhile, which the image file guards.
#pragma once

#include <memory>

#include <QFrame>
#include <QImage>


class CImageFileScript;

// The plain preview: a framed static with an active flag.
class CPreviewCtl : public QFrame {
public:
    explicit CPreviewCtl(QWidget* parent = nullptr);
    ~CPreviewCtl() override;

    bool IsActive() const { return m_active; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    bool m_active = false;
};

// The preview of a job page: the page's image file, or nothing.
class CPreviewScriptCtl : public CPreviewCtl {
public:
    enum { IDC = 1004 };
    // The colour of the ground: red, green and blue 230.
    static constexpr QRgb kBackground = 0xFFE6E6E6;

    // owner: the monitor page.
    explicit CPreviewScriptCtl(QWidget* owner = nullptr);
    ~CPreviewScriptCtl() override;

    // Switches the preview on with the file (which may be empty: a page
    // that is no job page) and redraws.
    void SetPage(std::shared_ptr<CImageFileScript> file);
    // Switches the preview off, lets go of the file and redraws.
    void ClearPage();

    const std::shared_ptr<CImageFileScript>& GetPage() const { return m_file; }

    // The control's picture at the size: the ground, and the page over it
    // when the preview is on and the file's preview is ready.
    QImage Render(QSize size) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<CImageFileScript> m_file;
};
