// The drawing objects a DC selects: bitmaps, pens, brushes, fonts, regions.
#pragma once

#include <memory>
#include <mutex>

#include <QRegion>

#include "platform/gdi/gdi_object.h"
#include "platform/gdi/raster.h"

namespace gdi {

class BitmapObject : public GdiObject {
public:
    DWORD Type() const override { return OBJ_BITMAP; }

    std::shared_ptr<Raster> raster;
    bool dibSection = false;
    BITMAPINFOHEADER header{}; // as made (DIB sections) or as reported

    // The memory DC the bitmap is selected into (a bitmap sits in one DC at a
    // time); guarded by SelectionMutex().
    HDC selectedInto = nullptr;
};

std::mutex& SelectionMutex();

class PenObject : public GdiObject {
public:
    DWORD Type() const override { return OBJ_PEN; }
    int Style() const { return static_cast<int>(pen.lopnStyle) & PS_STYLE_MASK; }
    LOGPEN pen{};
};

class BrushObject : public GdiObject {
public:
    DWORD Type() const override { return OBJ_BRUSH; }
    LOGBRUSH brush{};
};

class RegionObject : public GdiObject {
public:
    DWORD Type() const override { return OBJ_REGION; }
    QRegion region;
};

class FontObject : public GdiObject {
public:
    DWORD Type() const override { return OBJ_FONT; }
    LOGFONTW font{};
};

// The stock object of an index (nullptr for an unknown index).
std::shared_ptr<GdiObject> StockObject(int index);

// The 1 x 1 bitmap every memory DC holds before another is selected.
std::shared_ptr<BitmapObject> StockBitmap();

} // namespace gdi
