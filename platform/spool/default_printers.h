// The two printers a first run installs: a roll-fed photo printer of the
// maker's kind (its driver answers the maker's escape and its name carries
// "(Z)"), with a cutter and three roll widths, and a generic sheet-fed
// raster printer.
#pragma once

#include <vector>

#include "platform/spool/printer_description.h"

namespace spool {

inline constexpr const char16_t* kPhotoPrinterName = u"Photo Roll 8";
inline constexpr const char16_t* kRasterPrinterName = u"Raster Printer";

std::vector<PrinterDescription> DefaultPrinters();

} // namespace spool
