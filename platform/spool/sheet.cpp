/*
 * Turns a DEVMODE's paper and the printer's resolution, margins and landscape angle into the Sheet
 * that the DC is drawn on.
 */
#include "platform/spool/sheet.h"

namespace spool {

int TenthsToPixels(LONG tenths, LONG dpi)
{
    // The multiplication is done in 64 bits so it cannot overflow, and integer division rounds
    // down: 2100 tenths at 300 dpi gives 630000 / 254 = 2480 pixels.
    return static_cast<int>(static_cast<long long>(tenths) * dpi / 254);
}

bool SheetFor(const PrinterDescription& printer, const DEVMODEW& mode, Sheet& sheet, std::string& problem)
{
    if (mode.dmPaperWidth <= 0 || mode.dmPaperLength <= 0) {
        problem = "the settings name no paper size";
        return false;
    }
    const LONG dpi = printer.resolution;
    Sheet s;
    s.paperWidth = mode.dmPaperWidth;
    s.paperLength = mode.dmPaperLength;
    s.marginLeft = TenthsToPixels(printer.marginLeft, dpi);
    s.marginTop = TenthsToPixels(printer.marginTop, dpi);
    s.marginRight = TenthsToPixels(printer.marginRight, dpi);
    s.marginBottom = TenthsToPixels(printer.marginBottom, dpi);
    // A copy count of zero or below becomes one.
    s.copies = mode.dmCopies > 0 ? mode.dmCopies : 1;
    // A driver without landscape prints every page portrait.
    s.turn = mode.dmOrientation == DMORIENT_LANDSCAPE ? static_cast<int>(printer.landscape) : 0;

    const int width = TenthsToPixels(s.paperWidth, dpi);
    const int length = TenthsToPixels(s.paperLength, dpi);
    // Margins as drawn: turning the sheet counterclockwise brings its top
    // edge to the left (90), or its bottom edge (270).
    int left = s.marginLeft, top = s.marginTop, right = s.marginRight, bottom = s.marginBottom;
    if (s.turn == 90) {
        left = s.marginTop, top = s.marginRight, right = s.marginBottom, bottom = s.marginLeft;
    } else if (s.turn == 270) {
        left = s.marginBottom, top = s.marginLeft, right = s.marginTop, bottom = s.marginRight;
    }
    gdi::PrinterPage& page = s.page;
    page.dpiX = page.dpiY = static_cast<int>(dpi);
    // A turned page swaps width and length. A4 (2100 by 2970 tenths) drawn landscape at 300 dpi is
    // 3507 pixels wide and 2480 tall.
    page.physicalWidth = s.turn ? length : width;
    page.physicalHeight = s.turn ? width : length;
    page.offsetX = left;
    page.offsetY = top;
    page.printableWidth = page.physicalWidth - left - right;
    page.printableHeight = page.physicalHeight - top - bottom;
    // Margins that meet or overlap fail here, and sheet is left as it was.
    if (page.printableWidth <= 0 || page.printableHeight <= 0) {
        problem = "the margins leave nothing of the paper at the printer's resolution";
        return false;
    }
    sheet = s;
    return true;
}

} // namespace spool
