// The text of a registry hive file, which people and tools edit: parsed
// strictly, and when taken, written and parsed again to the same text.
#include <string>
#include <string_view>

#include "FuzzEnvironment.h"
#include "platform/registry/hive_text.h"

namespace fuzz {

void HiveText(Input input)
{
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    registry::Key root;
    if (!registry::ParseHiveText(text, root))
        return;
    const std::string written = registry::WriteHiveText(root);
    registry::Key again;
    if (!registry::ParseHiveText(written, again))
        Fail("a hive written from a parsed one does not parse");
    if (registry::WriteHiveText(again) != written)
        Fail("a hive changes when it is written again");
}

} // namespace fuzz
