/*
 * Supplies the texts for the RIPStringId numbers by adding this table to the process's string
 * resources once, during static initialisation.
 */
#include "tazu/printserver/RIPStrings.h"

#include "platform/win32/string_resources.h"

namespace {

// Each entry pairs an id from RIPStrings.h with its text; the RPC error entry is a format that
// takes the status as an integer.
constexpr StringResource kRIPStrings[] = {
    {IDS_RIP_PATH_TITLE, u"Path to put ripped files into"},
    {IDS_RPC_RUNNING, u"Dunmerrow is running and communicating."},
    {IDS_RPC_ERROR, u"RPC Error (%d): "},
    {IDS_RPC_NAME_WRONG, u"The Dunmerrow computer name is possibly incorrect."},
    {IDS_RPC_NOT_RUNNING, u"Either Dunmerrow is not running or the Dunmerrow computer name is incorrect."},
    {IDS_RPC_CONNECTION_LOST, u"Either Dunmerrow has stopped running or connection has been lost."},
    {IDS_RPC_ACCESS_DENIED, u"Access is denied to Dunmerrow computer."},
};

// Joins the table when the library is loaded, before anything can ask.
const bool kRegistered = (win32::AddStringResources(kRIPStrings), true);

} // namespace
