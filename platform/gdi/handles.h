// Owners of drawing handles made for the time of one draw: each is deleted on
// every path out. unique_ptr never calls its deleter on null.
#pragma once

#include <memory>

#include "platform/gdi/dc.h"
#include "platform/gdi/drawing_objects.h"

namespace gdi {

struct DcDeleter {
    void operator()(HDC__* dc) const noexcept { DeleteDC(dc); }
};
struct ObjectDeleter {
    void operator()(void* object) const noexcept { DeleteObject(object); }
};

using DcHandle = std::unique_ptr<HDC__, DcDeleter>;
using BitmapHandle = std::unique_ptr<HBITMAP__, ObjectDeleter>;
using RegionHandle = std::unique_ptr<HRGN__, ObjectDeleter>;
using PenHandle = std::unique_ptr<HPEN__, ObjectDeleter>;
using BrushHandle = std::unique_ptr<HBRUSH__, ObjectDeleter>;
using FontHandle = std::unique_ptr<HFONT__, ObjectDeleter>;

// Selects an object into a DC and selects the previous one back when it goes.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~Selection()
    {
        if (previous_)
            SelectObject(dc_, previous_);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    // False when the object could not be selected.
    explicit operator bool() const { return previous_ != nullptr; }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

} // namespace gdi
