// A DEVMODE as the print server hands it over: taken by the printer
// selection when it is a whole block, then merged by each printer's driver
// with the printer's defaults, as a document's properties are.
#include <string>
#include <vector>

#include "DevModeUse.h"
#include "FuzzEnvironment.h"
#include "tazu/output/PrinterSelection.h"

namespace fuzz {

void DevModeMerge(Input input)
{
    PrinterSelection selection;
    selection.SetDevMode(input.data(), input.size());
    if (const DEVMODEW* mode = selection.GetDevMode())
        MergeWithEveryPrinter(*mode);
}

} // namespace fuzz
