/*
 * Merges a DEVMODE with each default printer's settings, and calls Fail when a merge that succeeds
 * gives a block whose checked length is not its size, or whose driver part cannot be read back.
 * The printer list is built once and reused for every input.
 */
#include "DevModeUse.h"

#include <string>
#include <vector>

#include "FuzzEnvironment.h"
#include "platform/spool/default_printers.h"
#include "platform/spool/driver_devmode.h"

namespace fuzz {

void MergeWithEveryPrinter(const DEVMODEW& mode)
{
    static const std::vector<spool::PrinterDescription> printers = spool::DefaultPrinters();
    for (const spool::PrinterDescription& printer : printers) {
        std::vector<BYTE> block;
        std::string problem;
        // A merge that the driver refuses is no finding; only the blocks it accepts are checked.
        if (!spool::MakeDevMode(printer, &mode, block, problem))
            continue;
        if (spool::CheckDevModeBytes(block) != block.size())
            Fail("a merged DEVMODE is no whole block");
        spool::DriverData driver;
        if (!spool::ReadDriverData(*reinterpret_cast<const DEVMODEW*>(block.data()), driver))
            Fail("a merged DEVMODE lost its driver's part");
    }
}

} // namespace fuzz
