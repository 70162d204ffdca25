// Drawing surfaces beyond the classic calls: printer DCs over a raster of the
// printable area, the driver seam the printer layer plugs into, and direct
// access to a DC's pixels for encoders and tests.
#pragma once

#include <functional>
#include <memory>

#include "platform/gdi/types.h"

namespace gdi {

// Geometry of a printer page in device pixels.
struct PrinterPage {
    int dpiX = 600;
    int dpiY = 600;
    int physicalWidth = 0;  // the whole sheet
    int physicalHeight = 0;
    int offsetX = 0;        // the printable area's corner on the sheet
    int offsetY = 0;
    int printableWidth = 0; // HORZRES
    int printableHeight = 0; // VERTRES
};

// What a printer DC does beyond drawing. The printer layer implements it;
// the drawing calls of the same names forward to it.
class PrinterDriver {
public:
    virtual ~PrinterDriver() = default;
    virtual int StartDoc(HDC dc, const DOCINFOW& info) = 0;
    virtual int StartPage(HDC dc) = 0;
    virtual int EndPage(HDC dc) = 0;
    virtual int EndDoc(HDC dc) = 0;
    virtual int AbortDoc(HDC dc) = 0;
    // Returns > 0 on success, 0 when the escape is not supported, < 0 on error.
    // An output size of -1 (from Escape) means the escape defines the size.
    virtual int Escape(HDC dc, int escape, int inputSize, const char* input, int outputSize, char* output) = 0;
    // Applies new device settings; the driver calls ResizePrinterDC when the
    // page changes. False on failure.
    virtual bool Reset(HDC dc, const DEVMODEW* mode) = 0;
};

// A printer DC drawing into a white raster of the printable area at the
// page's resolution; device (0, 0) is the printable area's corner. With an
// information-only DC (no raster) drawing calls fail but capabilities answer.
// Null when the page is not valid or memory runs out.
HDC CreatePrinterDC(const PrinterPage& page, std::shared_ptr<PrinterDriver> driver, bool informationOnly = false);

// Gives a printer DC a new page; its picture is lost and it starts white.
bool ResizePrinterDC(HDC dc, const PrinterPage& page);

// The driver of a printer DC, or null.
std::shared_ptr<PrinterDriver> GetPrinterDriver(HDC dc);

// Makes printer DCs for CreateDCW/CreateICW of a device other than
// "DISPLAY": the printer layer installs one. Returns null on failure (with
// the last error set).
using PrinterDCFactory = std::function<HDC(LPCWSTR driver, LPCWSTR device, const DEVMODEW* mode, bool informationOnly)>;
void SetPrinterDCFactory(PrinterDCFactory factory);

// Read-write view of the pixels a DC draws into (its selected bitmap for a
// memory DC). Rows are blue, green, red (and a fourth unused byte at 32 bits).
struct PixelView {
    BYTE* bits = nullptr;  // start of the memory
    int width = 0;
    int height = 0;
    int stride = 0;        // bytes per memory row, positive
    int bitsPerPixel = 24;
    bool bottomUp = false; // memory row 0 is the bottom row of the picture
    // Row y of the picture, 0 at the top.
    BYTE* Row(int y) const { return bits + static_cast<ptrdiff_t>(bottomUp ? height - 1 - y : y) * stride; }
};
// False for an invalid DC or a DC without pixels. The view stays valid while
// the surface stays selected and alive.
bool GetPixelView(HDC dc, PixelView& view);

// Size and resolution of the simulated screen that GetDC(nullptr) and
// CreateDCW("DISPLAY") draw into; 1920 x 1080 at 96 dpi by default. Changing
// it affects display DCs made afterwards.
void SetScreenGeometry(int width, int height, int dpi);

} // namespace gdi
