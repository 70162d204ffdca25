// A printer described in JSON, as rastelo-printers adds it (see README.md).
#pragma once

#include <string>

#include <QByteArray>

#include "platform/spool/printer_description.h"

namespace printertool {

struct PrinterEntry {
    spool::PrinterDescription printer;
    // Another computer's name for a printer connection; empty for a
    // printer of this computer.
    std::u16string computer;
};

// Raises std::runtime_error naming the field that is wrong. What the
// description says is checked when the printer is added.
PrinterEntry ParsePrinterJson(const QByteArray& json);

} // namespace printertool
