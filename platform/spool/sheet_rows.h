// The rows of a sheet as it goes through the printer, in RGB: white where
// the printer cannot print, the drawn page's pixels (blue, green, red, as
// the DC holds them) within the printable area, turned back to the feed
// orientation when the page was drawn landscape.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/spool/sheet.h"

namespace spool {

class SheetRows {
public:
    // drawn is the printable area of the sheet's page; it must stay alive
    // and unchanged while rows are filled.
    SheetRows(const Sheet& sheet, const gdi::PixelView& drawn);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Fills row y (0 at the top) with Width() pixels of 3 bytes. Safe to
    // call from several threads at once.
    void Fill(int y, BYTE* row) const;

private:
    const BYTE* Drawn(int x, int y) const { return drawn_.Row(y) + static_cast<ptrdiff_t>(x) * pixelBytes_; }

    Sheet sheet_;
    gdi::PixelView drawn_;
    int pixelBytes_ = 3;
    int width_ = 0;
    int height_ = 0;
};

} // namespace spool
