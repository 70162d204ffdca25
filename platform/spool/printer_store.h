// The printers of the machine hive: this computer's printers under
// kPrintersKey, and printer connections (printers of other computers that
// this computer prints to) under kConnectionsKey\<computer>. A printer is
// named by its local name or, as the print server's settings name it, by
// "\\COMPUTER\name": a UNC name on this computer is a local printer, one on
// another computer a printer connection.
//
// The first call that looks for printers on a machine hive without the
// printers key installs the default printers (default_printers.h); the key
// appears with both of them or not at all. A hive that has the key keeps
// what it holds, even when that is no printer.
#pragma once

#include <string>
#include <vector>

#include "platform/spool/printer_description.h"

namespace spool {

inline constexpr const char16_t* kPrintersKey = u"System\\Spooler\\Printers";
inline constexpr const char16_t* kConnectionsKey = u"System\\Spooler\\Connections";

// Where a printer lives: computer is empty for this computer's printers.
struct PrinterAddress {
    std::u16string computer;
    std::u16string name;
};

// Splits a local or UNC printer name. False for a name that cannot name a
// printer (see IsValidPrinterName); a UNC name on this computer gives an
// empty computer.
bool ParsePrinterName(std::u16string_view fullName, PrinterAddress& address);

// The first-run installation above. ERROR_SUCCESS also when the printers
// key was there already.
LONG EnsurePrinters();

// The description of the printer a local or UNC name names.
// ERROR_INVALID_PRINTER_NAME when there is no such printer; ERROR_BADDB,
// with what is wrong in problem, when its description is damaged.
LONG FindPrinter(std::u16string_view fullName, PrinterDescription& printer, std::string* problem = nullptr);

// Adds or replaces a printer (a connection when computer is another
// computer's name), whole or not at all. ERROR_INVALID_PARAMETER, with the
// reason in problem, for a description CheckDescription refuses.
LONG AddPrinter(const PrinterDescription& printer, std::u16string_view computer = {},
                std::string* problem = nullptr);

// ERROR_INVALID_PRINTER_NAME when there is no such printer.
LONG RemovePrinter(std::u16string_view name, std::u16string_view computer = {});

struct ListedPrinter {
    std::u16string computer; // empty for this computer's printers
    std::u16string name;
    PrinterDescription description; // when problem is empty
    std::string problem;            // what is wrong with a damaged description
};

// This computer's printers, then the connections by computer; each in name
// order.
LONG ListPrinters(std::vector<ListedPrinter>& printers);

} // namespace spool
