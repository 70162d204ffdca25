// The printers behind printer handles: OpenPrinterW takes a copy of the
// printer's description, which the calls on the handle answer from.
#pragma once

#include <memory>

#include "platform/spool/printer_description.h"

namespace spool {

struct OpenPrinter {
    PrinterDescription printer;
};

// The printer of an open handle, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<const OpenPrinter> FindOpenPrinter(HANDLE handle);

} // namespace spool
