// The name this station goes by among the stations that share its hot
// folders: the computer's short name (at most 15 characters, upper case),
// which its claims carry ("~#" + name + "#").
#pragma once

#include "platform/mfc/cstring.h"

// Empty when the computer has no name.
CString GetStationName();
// The name in quotes for a text to the operator, saying so when it is the
// computer's longer name cut to 15 characters (two computers whose names
// begin alike then share it).
CString DescribeStationName();

// How the operator gives this station a name of its own, as the end of a
// sentence that refuses a second station of one name.
inline constexpr const char16_t* kRenameStationAdvice =
    u"give this station another name (another host name for this computer, or RASTELO_COMPUTER_NAME set to a "
    u"name no other station uses)";
