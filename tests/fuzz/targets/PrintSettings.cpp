// The print server's settings block, read as the station reads it at every
// refresh, and the settings used as the station uses them: the source
// space made from the colour settings, the DEVMODE merged by the printers'
// drivers, the record copied.
#include <exception>

#include "DevModeUse.h"
#include "FuzzEnvironment.h"
#include "tazu/foundation/Icm.h"
#include "tazu/output/PrintSettings.h"

namespace fuzz {

void PrintSettings(Input input)
{
    EnsureEnvironment();
    CColorManagement::Settings colour;
    OutputSettings output;
    try {
        ::PrintSettings block(input.data(), static_cast<DWORD>(input.size()));
        block.Read(colour, output);
    } catch (const std::exception&) {
        return; // refused, as the station refuses a damaged block
    }
    if (colour.colorManagement) {
        try {
            MakeColorSpace(colour.defaultSpaceId, colour.profile);
        } catch (const std::exception&) {
            // A profile that is no profile, or a space the settings do not name.
        }
    }
    if (const DEVMODEW* mode = output.printer.GetDevMode())
        MergeWithEveryPrinter(*mode);
    const OutputSettings copy(output);
    copy.GetOutputFolder();
}

} // namespace fuzz
