#include "platform/spool/sheet_rows.h"

#include <algorithm>
#include <cstring>

namespace spool {
namespace {

void PutRgb(BYTE* target, const BYTE* bgr)
{
    target[0] = bgr[2];
    target[1] = bgr[1];
    target[2] = bgr[0];
}

} // namespace

SheetRows::SheetRows(const Sheet& sheet, const gdi::PixelView& drawn)
    : sheet_(sheet), drawn_(drawn), pixelBytes_(drawn.bitsPerPixel / 8),
      width_(TenthsToPixels(sheet.paperWidth, sheet.page.dpiX)),
      height_(TenthsToPixels(sheet.paperLength, sheet.page.dpiY))
{
}

void SheetRows::Fill(int y, BYTE* row) const
{
    std::memset(row, 0xFF, static_cast<size_t>(width_) * 3);
    const gdi::PrinterPage& page = sheet_.page;
    const int columns = std::min(page.printableWidth, drawn_.width);
    const int rows = std::min(page.printableHeight, drawn_.height);
    if (sheet_.turn == 0) {
        const int sourceY = y - page.offsetY;
        if (sourceY < 0 || sourceY >= rows)
            return;
        BYTE* target = row + static_cast<ptrdiff_t>(page.offsetX) * 3;
        for (int x = 0; x < columns; ++x, target += 3)
            PutRgb(target, Drawn(x, sourceY));
        return;
    }
    // Row y as fed is a column of the drawn page: turned back clockwise
    // (90) its left column comes first, read from the bottom up; turned
    // back counterclockwise (270) its right column, read from the top down.
    const int sourceX = sheet_.turn == 90 ? y - page.offsetX : page.physicalWidth - 1 - y - page.offsetX;
    if (sourceX < 0 || sourceX >= columns)
        return;
    for (int sourceY = 0; sourceY < rows; ++sourceY) {
        const int x = sheet_.turn == 90 ? page.physicalHeight - 1 - page.offsetY - sourceY : page.offsetY + sourceY;
        PutRgb(row + static_cast<ptrdiff_t>(x) * 3, Drawn(sourceX, sourceY));
    }
}

} // namespace spool
