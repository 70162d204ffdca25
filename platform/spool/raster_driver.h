// The printer driver behind every printer DC: it draws each page into the
// DC's raster at the printer's resolution on the sheet of its DEVMODE and
// prints each document to the file its DOCINFO names, as a PWG Raster
// stream (spool_document.h). A printer whose description says so answers
// the maker's private escape and records what it is sent in the headers of
// the pages that follow.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/spool/maker_driver_escape.h"
#include "platform/spool/sheet.h"
#include "platform/spool/spool_document.h"

namespace spool {

class RasterPrinterDriver final : public gdi::PrinterDriver {
public:
    // devMode is the printer's DEVMODE block as MakeDevMode made it, sheet
    // the sheet it gives.
    RasterPrinterDriver(PrinterDescription printer, std::vector<BYTE> devMode, const Sheet& sheet,
                        bool informationOnly);

    // A document needs an output file (this driver prints to files only)
    // and data type "RAW" or none. The answer is a job number > 0.
    int StartDoc(HDC dc, const DOCINFOW& info) override;
    int StartPage(HDC dc) override;
    // Writes the page drawn since StartPage, asking the DC's abort
    // procedure (SetAbortProc) now and then whether to go on.
    int EndPage(HDC dc) override;
    // Ends a page still open, then the document.
    int EndDoc(HDC dc) override;
    // Leaves no file.
    int AbortDoc(HDC dc) override;
    int Escape(HDC dc, int escape, int inputSize, const char* input, int outputSize, char* output) override;
    // Not between StartPage and EndPage.
    bool Reset(HDC dc, const DEVMODEW* mode) override;

    const Sheet& CurrentSheet() const { return sheet_; }
    const DEVMODEW& CurrentDevMode() const { return *reinterpret_cast<const DEVMODEW*>(devMode_.data()); }

private:
    PrinterDescription printer_;
    std::vector<BYTE> devMode_;
    Sheet sheet_;
    bool informationOnly_;
    std::optional<MakerDriverEscape> makerEscape_;
    std::unique_ptr<SpoolDocument> document_;
    bool pageOpen_ = false;
};

// A DC of the printer a local or UNC name names, with the printer's
// settings merged with mode (when given): what CreateDCW and CreateICW
// make for a printer. Null, with the last error set, for an unknown
// printer or settings it cannot print with.
HDC CreatePrinterDeviceContext(LPCWSTR device, const DEVMODEW* mode, bool informationOnly);

} // namespace spool
