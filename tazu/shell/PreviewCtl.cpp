#include "tazu/shell/PreviewCtl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "oztImage/Geometry.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/dib_info.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/handles.h"
#include "tazu/foundation/Icm.h"
#include "tazu/foundation/Options.h"
#include "tazu/page/PreviewPage.h"
#include "tazu/render/DisplayDevice.h"
#include "tazu/rip/ImageFileScript.h"
#include "tazu/shell/DialogControls.h"

using oztImage::ParentFrame;
using oztImage::Units;

namespace {

// The off-screen picture of a control: a memory DC like the screen's over a
// top-down 24-bit DIB of the control's size, drawn whole and then put on
// the screen in one go, so the control never flickers.
class OffScreen {
public:
    explicit OffScreen(QSize size) : size_(size)
    {
        dc_.reset(CreateCompatibleDC(nullptr));
        if (!dc_ || size.isEmpty())
            return;
        const BITMAPINFO info = Rgb24Info(size.width(), -size.height());
        bitmap_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
        if (bitmap_)
            previous_ = SelectObject(dc_.get(), bitmap_.get());
    }
    ~OffScreen()
    {
        if (previous_)
            SelectObject(dc_.get(), previous_);
    }
    OffScreen(const OffScreen&) = delete;
    OffScreen& operator=(const OffScreen&) = delete;

    bool IsReady() const { return previous_ != nullptr; }
    HDC Dc() const { return dc_.get(); }
    RECT Rect() const { return RECT{0, 0, size_.width(), size_.height()}; }

    QImage Picture() const
    {
        const int stride = (size_.width() * 3 + 3) & ~3;
        return QImage(static_cast<const uchar*>(bits_), size_.width(), size_.height(), stride, QImage::Format_BGR888)
            .convertToFormat(QImage::Format_RGB32);
    }

private:
    QSize size_;
    gdi::DcHandle dc_;
    gdi::BitmapHandle bitmap_;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
};

// Draws the file's preview as a page in the options' view; nothing when the
// preview is not ready or the view has no size to scale by.
void DrawPage(HDC dc, const RECT& rect, CImageFileScript& file)
{
    if (file.GetPreviewState() != CImageFile::PREVIEW_READY)
        return;
    const ComPtr<IBitmap> image = file.GetImage();
    if (!image)
        return;
    const COptions::Values options = GetOptions().Get();
    if (!options.HasUsableViewSize())
        return;
    const ParentFrame page(Units::Inch, file.GetWidth(), file.GetHeight());
    const ParentFrame view(Units::Inch, options.ViewSizeWidth, options.ViewSizeHeight);
    sRgbSourceSpace source;
    DisplayDevice device(dc);
    DrawPreviewPage(device, source, rect, image.Get(), page, view, true);
}

} // namespace

CPreviewCtl::CPreviewCtl(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(1);
}

CPreviewCtl::~CPreviewCtl() = default;

// The mouse is taken and ignored: nothing reaches the tab behind.
void CPreviewCtl::mousePressEvent(QMouseEvent* event) { event->accept(); }
void CPreviewCtl::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void CPreviewCtl::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void CPreviewCtl::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void CPreviewCtl::wheelEvent(QWheelEvent* event) { event->accept(); }

CPreviewScriptCtl::CPreviewScriptCtl(QWidget* owner) : CPreviewCtl(owner)
{
    setObjectName(ControlName(IDC));
}

CPreviewScriptCtl::~CPreviewScriptCtl() = default;

void CPreviewScriptCtl::SetPage(std::shared_ptr<CImageFileScript> file)
{
    m_active = true;
    m_file = std::move(file);
    update();
}

void CPreviewScriptCtl::ClearPage()
{
    m_active = false;
    m_file.reset();
    update();
}

QImage CPreviewScriptCtl::Render(QSize size) const
{
    OffScreen surface(size);
    if (!surface.IsReady())
        return {};
    const RECT rect = surface.Rect();
    const gdi::BrushHandle ground(CreateSolidBrush(RGB(230, 230, 230)));
    FillRect(surface.Dc(), &rect, ground.get());
    if (m_active && m_file) {
        try {
            DrawPage(surface.Dc(), rect, *m_file);
        } catch (...) {
            // A page whose preview cannot be drawn shows the ground alone;
            // the RIP worker reports the page's own failures.
            FillRect(surface.Dc(), &rect, ground.get());
        }
    }
    return surface.Picture();
}

void CPreviewScriptCtl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = contentsRect();
    const QImage picture = Render(client.size());
    if (picture.isNull())
        painter.fillRect(client, QColor::fromRgb(kBackground));
    else
        painter.drawImage(client.topLeft(), picture);
    drawFrame(&painter);
}
