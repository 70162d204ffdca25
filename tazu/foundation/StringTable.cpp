#include "tazu/foundation/StringTable.h"

#include "platform/win32/string_resources.h"

namespace {

constexpr StringResource kStationStrings[] = {
    {IDS_NONE, u"[none]"},
    {IDS_SAME_SIZE, u"same size"},
    {IDS_PAGE_UNREADABLE, u"Unable to read page from print job file."},
};

// Runs when the library is loaded, before any code of the station can ask
// for a text.
const bool kRegistered = (win32::AddStringResources(kStationStrings), true);

} // namespace
