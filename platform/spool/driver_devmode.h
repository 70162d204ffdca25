// The DEVMODE of our printer drivers: the fixed fields, then kDriverExtra
// bytes of the driver's own: the tag "RSDD", a 16-bit version (1), 16 bits
// of zero, and the width of the roll the pages go on (tenths of a
// millimetre; 0 lets the driver choose, and sheet-fed printers keep 0).
//
// dmFields says which fields are set: every field the driver honours,
// except paper length and width, which are set only for a paper size of
// the caller's own and then override the paper's size.
#pragma once

#include <string>
#include <vector>

#include "platform/spool/devmode.h"
#include "platform/spool/printer_description.h"

namespace spool {

inline constexpr WORD kDriverExtra = 12;
inline constexpr WORD kDevModeVersion = 1;

struct DriverData {
    DWORD rollWidth = 0;
};

// The driver's part of a DEVMODE block, when it is this driver's.
bool ReadDriverData(const DEVMODEW& mode, DriverData& data);

// The printer's DEVMODE block: its default settings, merged with those of
// input when it is not null (see DocumentPropertiesW). False, with the
// reason in problem and block untouched, when input asks for what the
// printer cannot do.
bool MakeDevMode(const PrinterDescription& printer, const DEVMODEW* input, std::vector<BYTE>& block,
                 std::string& problem);

} // namespace spool
