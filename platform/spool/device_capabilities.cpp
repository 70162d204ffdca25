/*
 * Answers DeviceCapabilitiesW queries from a printer's stored description. FindPrinter looks the
 * named printer up. Scalar capabilities then come straight from the description, and PaperList
 * fills the three paper lists. Each failure sets the last error and returns -1.
 */
#include <algorithm>
#include <cstring>

#include "platform/spool/printer_store.h"
#include "platform/spool/spool.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

namespace {

// Characters a paper name takes in a DC_PAPERNAMES answer.
constexpr size_t kPaperNameSlot = 64;

// The paper count is returned either way. With a null output nothing is written, so a first call
// gives the number of entries the caller must make room for.
int PaperList(const spool::PrinterDescription& printer, WORD capability, void* output)
{
    const int count = static_cast<int>(printer.papers.size());
    if (!output)
        return count;
    for (size_t i = 0; i < printer.papers.size(); ++i) {
        const spool::Paper& paper = printer.papers[i];
        switch (capability) {
        case DC_PAPERS: static_cast<WORD*>(output)[i] = paper.number; break;
        case DC_PAPERSIZE: static_cast<POINT*>(output)[i] = POINT{paper.width, paper.length}; break;
        case DC_PAPERNAMES: {
            // Each name takes a fixed 64-character slot, so paper i starts at i * 64 characters.
            // The slot is zero-filled first, so a name cut to 63 characters still ends in a zero.
            WCHAR* slot = static_cast<WCHAR*>(output) + i * kPaperNameSlot;
            std::fill_n(slot, kPaperNameSlot, u'\0');
            std::copy_n(paper.name.begin(), std::min(paper.name.size(), kPaperNameSlot - 1), slot);
            break;
        }
        default: break;
        }
    }
    return count;
}

} // namespace

int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR, WORD capability, void* output, const DEVMODEW*)
{
    spool::PrinterDescription printer;
    if (!device) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return -1;
    }
    if (const LONG status = spool::FindPrinter(device, printer); status != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(status));
        return -1;
    }
    switch (capability) {
    case DC_FIELDS: return static_cast<int>(printer.fields);
    case DC_PAPERS:
    case DC_PAPERSIZE:
    case DC_PAPERNAMES: return PaperList(printer, capability, output);
    // Extents are at most 32767, so the packed answer is never negative.
    case DC_MINEXTENT:
        // Width goes in the low word and length in the high word: the photo printer's 890 by 890
        // gives 890 + 890 * 65536.
        return static_cast<int>(MAKELONG(static_cast<WORD>(printer.minWidth), static_cast<WORD>(printer.minLength)));
    case DC_MAXEXTENT:
        return static_cast<int>(MAKELONG(static_cast<WORD>(printer.maxWidth), static_cast<WORD>(printer.maxLength)));
    default: SetLastError(ERROR_NOT_SUPPORTED); return -1;
    }
}
