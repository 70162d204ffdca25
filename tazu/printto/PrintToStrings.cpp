#include "tazu/printto/PrintToStrings.h"

#include "platform/win32/string_resources.h"

namespace {

constexpr StringResource kPrintToStrings[] = {
    {IDS_CANNOT_CREATE_BITMAP_DC, u"Cannot create bitmap device context."},
    {IDS_CANNOT_WRITE_BITMAP, u"Cannot write bitmap file \"%s\": %s"},
};

// Runs when the library is loaded, before any output can fail.
const bool kRegistered = (win32::AddStringResources(kPrintToStrings), true);

} // namespace
