// A device context: a drawing surface with its state (coordinate spaces,
// selected objects, colours, clipping, colour management).
#pragma once

#include <memory>
#include <vector>

#include <QRegion>
#include <QTransform>

#include "platform/gdi/color_stage.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"

namespace gdi {

class FontInstance;

enum class DeviceKind { Memory, Display, Printer };

struct DeviceCaps {
    int technology = DT_RASDISPLAY;
    int dpiX = 96;
    int dpiY = 96;
    int width = 0;  // HORZRES
    int height = 0; // VERTRES
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
};

// Everything SaveDC keeps.
struct DcState {
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    SIZE windowExt{1, 1};
    POINT viewportOrg{0, 0};
    SIZE viewportExt{1, 1};
    int graphicsMode = GM_COMPATIBLE;
    XFORM world{1, 0, 0, 1, 0, 0};

    std::shared_ptr<PenObject> pen;
    std::shared_ptr<BrushObject> brush;
    std::shared_ptr<FontObject> font;
    std::shared_ptr<BitmapObject> bitmap; // memory DCs

    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    POINT brushOrg{0, 0};
    POINT position{0, 0};

    bool hasClip = false;
    QRegion clip; // device coordinates

    std::shared_ptr<const ColorStage> color;
};

class DeviceContext : public GdiObject {
public:
    DeviceContext(DeviceKind kind, const DeviceCaps& caps);
    ~DeviceContext() override;

    DWORD Type() const override { return kind_ == DeviceKind::Memory ? OBJ_MEMDC : OBJ_DC; }
    DeviceKind Kind() const { return kind_; }
    const DeviceCaps& Caps() const { return caps_; }
    // Pixels per inch: those of the caps, or for a memory DC holding a DIB
    // section that states a resolution, the DIB's (a DC that draws an image
    // file measures in the image's pixels).
    int DpiX() const;
    int DpiY() const;
    void SetCaps(const DeviceCaps& caps) { caps_ = caps; }
    HDC Dc() const { return static_cast<HDC>(Handle()); }

    DcState& State() { return state_; }
    const DcState& State() const { return state_; }
    std::vector<DcState>& Saved() { return saved_; }

    // The pixels drawn into (the selected bitmap's for a memory DC); null for
    // an information-only DC.
    Raster* Surface() const;
    void SetOwnRaster(std::shared_ptr<Raster> raster) { ownRaster_ = std::move(raster); }

    std::shared_ptr<PrinterDriver> driver;

    // Logical to device coordinates: world transform (advanced mode), then
    // window to viewport.
    QTransform PageTransform() const;
    QTransform WorldTransform() const;
    QTransform LogicalToDevice() const { return WorldTransform() * PageTransform(); }

    // The clip in device coordinates, cut to the surface.
    QRegion DrawableRegion() const;

    // The last realised font, kept while the same font object is drawn at the
    // same size and quality (see font_engine.h).
    std::shared_ptr<FontInstance> fontInstance;

private:
    DeviceKind kind_;
    DeviceCaps caps_;
    std::shared_ptr<Raster> ownRaster_;
    DcState state_;
    std::vector<DcState> saved_;
};

// The DC of a handle, or null (last error ERROR_INVALID_HANDLE).
std::shared_ptr<DeviceContext> LookupDC(HDC dc);

// Makes the initial state of a new DC (stock pen, brush and font).
void InitialiseState(DcState& state);

// Selects a bitmap into a memory DC (and releases the one held before);
// false when the bitmap sits in another DC.
bool SelectBitmap(DeviceContext& dc, const std::shared_ptr<BitmapObject>& bitmap);

} // namespace gdi
