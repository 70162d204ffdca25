// The sheet a printer prints a page on, as its description and a DEVMODE of
// its driver give it: the paper's size, the printer's resolution and
// margins, and the orientation the page is drawn in.
//
// A landscape page is drawn on the sheet turned: the portrait sheet turned
// by the printer's landscape angle counterclockwise. Its margins turn with
// it. The sheet always goes through the printer as portrait, so the driver
// turns a landscape page back when it writes it.
#pragma once

#include <string>

#include "platform/gdi/surface.h"
#include "platform/spool/devmode.h"
#include "platform/spool/printer_description.h"

namespace spool {

struct Sheet {
    // The page as drawn: resolution, sheet size, printable area and its
    // offsets, in device pixels.
    gdi::PrinterPage page;
    // 0 for portrait, else the printer's landscape angle (90 or 270).
    int turn = 0;
    // The sheet as fed, tenths of a millimetre.
    LONG paperWidth = 0;
    LONG paperLength = 0;
    // Margins as fed, device pixels.
    int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    int copies = 1;
};

// Device pixels of a length in tenths of a millimetre, rounded down so that
// nothing reaches past the paper.
int TenthsToPixels(LONG tenths, LONG dpi);

// The sheet of a DEVMODE block that MakeDevMode made for the printer. False,
// with the reason in problem, when it names no paper size or leaves no
// printable area at the printer's resolution.
bool SheetFor(const PrinterDescription& printer, const DEVMODEW& mode, Sheet& sheet, std::string& problem);

} // namespace spool
