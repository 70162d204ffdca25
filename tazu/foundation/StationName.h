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
