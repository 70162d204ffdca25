// Printer descriptions in the machine hive, which tools and people edit:
// every key of a hive's text is read as a printer, as the spooler reads the
// keys of its printers. A description taken must survive its own hive form
// and give a DEVMODE, which the printer must take back.
#include <string>
#include <string_view>
#include <vector>

#include "FuzzEnvironment.h"
#include "platform/registry/hive_text.h"
#include "platform/spool/devmode.h"
#include "platform/spool/driver_devmode.h"
#include "platform/spool/printer_description.h"

namespace fuzz {

namespace {

// Keys tried from one hive, in breadth-first order.
constexpr size_t kMaxKeys = 4096;

void UseDescription(const spool::PrinterDescription& printer)
{
    std::string problem;
    spool::PrinterDescription again;
    if (!spool::DescriptionFromKey(spool::DescriptionToKey(printer), again, problem) || !(again == printer))
        Fail("a printer description changes through its hive form");
    std::vector<BYTE> defaults;
    if (!spool::MakeDevMode(printer, nullptr, defaults, problem))
        Fail("a printer taken gives no DEVMODE");
    if (spool::CheckDevModeBytes(defaults) != defaults.size())
        Fail("a printer's DEVMODE is no whole block");
    std::vector<BYTE> merged;
    if (!spool::MakeDevMode(printer, reinterpret_cast<const DEVMODEW*>(defaults.data()), merged, problem))
        Fail("a printer refuses its own DEVMODE");
}

} // namespace

void PrinterDescriptions(Input input)
{
    registry::Key root;
    if (!registry::ParseHiveText(std::string_view(reinterpret_cast<const char*>(input.data()), input.size()), root))
        return;
    std::vector<const registry::Key*> keys{&root};
    for (size_t i = 0; i < keys.size() && i < kMaxKeys; ++i) {
        for (const auto& [name, subkey] : keys[i]->Subkeys())
            keys.push_back(subkey.get());
        spool::PrinterDescription printer;
        std::string problem;
        if (spool::DescriptionFromKey(*keys[i], printer, problem))
            UseDescription(printer);
    }
}

} // namespace fuzz
