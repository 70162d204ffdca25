/*
 * Implements the GDI printer driver that turns a printer DC's document calls into a PWG Raster
 * file. CreatePrinterDeviceContext looks the printer up, builds its DEVMODE block and sheet
 * through PrepareSettings, and gives a new RasterPrinterDriver to the drawing layer; the factory
 * installed during static initialisation sends CreateDCW and CreateICW of a printer name there.
 * The driver holds one SpoolDocument from StartDoc until EndDoc or AbortDoc, and pageOpen_ from
 * StartPage until EndPage. EndPage reads the DC's pixels and hands them, with the maker escape
 * record, to the document. Calls out of that order fail with ERROR_INVALID_PRINTER_STATE.
 */
#include "platform/spool/raster_driver.h"

#include <atomic>

#include "platform/gdi/printing.h"
#include "platform/spool/driver_devmode.h"
#include "platform/spool/maker_escape.h"
#include "platform/spool/printer_store.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"
#include "platform/win32/unicode.h"

namespace spool {
namespace {

// Sets the thread's last error and answers SP_ERROR, the failure value of the document calls.
int Failure(DWORD error)
{
    SetLastError(error);
    return SP_ERROR;
}

// Job numbers are shared by every driver in the process, and the atomic increment gives concurrent
// StartDoc calls distinct numbers. Once the counter wraps to zero or below, 1 is answered, so a
// job number stays above zero.
int NextJobNumber()
{
    static std::atomic<int> next{1};
    const int job = next++;
    return job > 0 ? job : 1;
}

// A missing or empty data type counts as RAW, and the comparison ignores case, so "raw" is
// accepted as well.
bool IsRawDataType(LPCWSTR type) { return !type || !*type || EqualsNoCase(std::u16string_view(type), u"RAW"); }

// The DEVMODE block and sheet of mode (the printer's defaults when null).
bool PrepareSettings(const PrinterDescription& printer, const DEVMODEW* mode, std::vector<BYTE>& block, Sheet& sheet)
{
    // Builds into locals, so the caller's block and sheet change only when both steps succeed. The
    // problem text is dropped, and either failure is reported as ERROR_INVALID_PARAMETER.
    std::vector<BYTE> made;
    Sheet madeSheet;
    std::string problem;
    // The sheet comes from the merged block that MakeDevMode just made, not from mode itself.
    if (!MakeDevMode(printer, mode, made, problem) ||
        !SheetFor(printer, *reinterpret_cast<const DEVMODEW*>(made.data()), madeSheet, problem)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    block = std::move(made);
    sheet = madeSheet;
    return true;
}

} // namespace

RasterPrinterDriver::RasterPrinterDriver(PrinterDescription printer, std::vector<BYTE> devMode, const Sheet& sheet,
                                         bool informationOnly)
    : printer_(std::move(printer)), devMode_(std::move(devMode)), sheet_(sheet), informationOnly_(informationOnly)
{
    // Only printers whose description enables the private escape get a handler; Escape, StartDoc
    // and EndPage each check that it exists.
    if (printer_.privateEscape)
        makerEscape_.emplace(printer_);
}

int RasterPrinterDriver::StartDoc(HDC, const DOCINFOW& info)
{
    // A DC made by CreateICW can answer queries but cannot print.
    if (informationOnly_)
        return Failure(ERROR_INVALID_HANDLE);
    if (document_)
        return Failure(ERROR_INVALID_PRINTER_STATE);
    if (!info.lpszOutput || !*info.lpszOutput || !IsRawDataType(info.lpszDatatype))
        return Failure(ERROR_INVALID_PARAMETER);
    // When Create fails it leaves its own last error, so SP_ERROR is returned without Failure.
    document_ = SpoolDocument::Create(info.lpszOutput);
    if (!document_)
        return SP_ERROR;
    // What the maker's driver is sent belongs to the pages of this document.
    if (makerEscape_)
        makerEscape_->Clear();
    return NextJobNumber();
}

int RasterPrinterDriver::StartPage(HDC)
{
    // Pages do not nest, so a second StartPage before EndPage fails.
    if (!document_ || pageOpen_)
        return Failure(ERROR_INVALID_PRINTER_STATE);
    pageOpen_ = true;
    return 1;
}

int RasterPrinterDriver::EndPage(HDC dc)
{
    if (!document_ || !pageOpen_)
        return Failure(ERROR_INVALID_PRINTER_STATE);
    // The page counts as closed even if writing it fails, so EndDoc does not try to write it a
    // second time.
    pageOpen_ = false;
    gdi::PixelView drawn;
    if (!gdi::GetPixelView(dc, drawn))
        return SP_ERROR;
    // The record is passed as it stands at this EndPage, so escapes sent before it end up in this
    // page's header.
    const EscapeRecord* record = makerEscape_ ? &makerEscape_->Record() : nullptr;
    // The application's abort procedure runs now and then while the page
    // is written, and may cancel it.
    const ABORTPROC abortProc = GetAbortProc(dc);
    // With no abort procedure the page always goes on. A FALSE answer cancels it, and AddPage then
    // reports ERROR_CANCELLED.
    const auto goOn = [dc, abortProc] { return !abortProc || abortProc(dc, 0); };
    return document_->AddPage(sheet_, drawn, record, goOn) ? 1 : SP_ERROR;
}

int RasterPrinterDriver::EndDoc(HDC dc)
{
    if (!document_)
        return Failure(ERROR_INVALID_PRINTER_STATE);
    // When the last EndPage fails, the document is dropped without Finish: its destructor abandons
    // it and deletes its files. The error is read first so that it can be reported again
    // afterwards.
    if (pageOpen_ && EndPage(dc) <= 0) {
        const DWORD error = GetLastError();
        document_.reset();
        return Failure(error);
    }
    // Finish abandons the document itself when it fails. The document is dropped either way, so
    // another StartDoc may follow.
    const bool finished = document_->Finish();
    document_.reset();
    return finished ? 1 : SP_ERROR;
}

int RasterPrinterDriver::AbortDoc(HDC)
{
    if (!document_)
        return Failure(ERROR_INVALID_PRINTER_STATE);
    // Abandon deletes the temporary file and the output name that the document held.
    document_->Abandon();
    document_.reset();
    pageOpen_ = false;
    return 1;
}

int RasterPrinterDriver::Escape(HDC, int escape, int inputSize, const char* input, int outputSize, char* output)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(input);
    // A negative inputSize is read as no input at all.
    const size_t size = inputSize > 0 ? static_cast<size_t>(inputSize) : 0;
    if (escape == QUERYESCSUPPORT) {
        if (size < 2)
            return Failure(ERROR_INVALID_PARAMETER);
        // The input names the escape being asked about. With four or more bytes it is read by
        // LoadDword; otherwise the first two bytes are taken as a little-endian 16-bit value.
        const DWORD asked = size >= 4 ? maker_escape::LoadDword(bytes) : DWORD(bytes[0] | (bytes[1] << 8));
        // Only QUERYESCSUPPORT itself and, on printers that have one, the maker escape are
        // reported as supported.
        return asked == DWORD(QUERYESCSUPPORT) || (makerEscape_ && asked == DWORD(maker_escape::kEscape)) ? 1 : 0;
    }
    if (escape == maker_escape::kEscape && makerEscape_)
        return makerEscape_->Answer({bytes, size}, outputSize, reinterpret_cast<BYTE*>(output));
    // Any other escape answers 0, meaning not supported.
    return 0;
}

bool RasterPrinterDriver::Reset(HDC dc, const DEVMODEW* mode)
{
    if (!mode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (pageOpen_) {
        SetLastError(ERROR_INVALID_PRINTER_STATE);
        return false;
    }
    std::vector<BYTE> block;
    Sheet sheet;
    // The settings are replaced only when both the new block and the DC resize succeed. A new mode
    // is therefore accepted between documents, or between two pages of one document.
    if (!PrepareSettings(printer_, mode, block, sheet) || !gdi::ResizePrinterDC(dc, sheet.page))
        return false;
    devMode_ = std::move(block);
    sheet_ = sheet;
    return true;
}

HDC CreatePrinterDeviceContext(LPCWSTR device, const DEVMODEW* mode, bool informationOnly)
{
    PrinterDescription printer;
    if (!device) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
    }
    // FindPrinter returns its error code instead of setting the last error, so the code is passed
    // on as the last error.
    if (const LONG status = FindPrinter(device, printer); status != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(status));
        return nullptr;
    }
    std::vector<BYTE> block;
    Sheet sheet;
    if (!PrepareSettings(printer, mode, block, sheet))
        return nullptr;
    auto driver = std::make_shared<RasterPrinterDriver>(std::move(printer), std::move(block), sheet, informationOnly);
    return gdi::CreatePrinterDC(sheet.page, std::move(driver), informationOnly);
}

namespace {

// CreateDCW and CreateICW of a printer name come here from the drawing layer.
const bool g_factoryInstalled = [] {
    // The first name argument is ignored; only the device name picks the printer.
    gdi::SetPrinterDCFactory([](LPCWSTR, LPCWSTR device, const DEVMODEW* mode, bool informationOnly) {
        return CreatePrinterDeviceContext(device, mode, informationOnly);
    });
    return true;
}();

} // namespace

} // namespace spool
