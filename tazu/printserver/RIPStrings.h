// The print-server client's texts in the process's string table.
#pragma once

#include "platform/win32/types.h"

enum RIPStringId : UINT {
    IDS_RIP_PATH_TITLE = 619,      // "Path to put ripped files into"
    IDS_RPC_RUNNING = 640,         // "Dunmerrow is running and communicating."
    IDS_RPC_ERROR = 641,           // "RPC Error (%d): "
    IDS_RPC_NAME_WRONG = 642,      // "The Dunmerrow computer name is possibly incorrect."
    IDS_RPC_NOT_RUNNING = 643,     // "Either Dunmerrow is not running or ..."
    IDS_RPC_CONNECTION_LOST = 644, // "Either Dunmerrow has stopped running or ..."
    IDS_RPC_ACCESS_DENIED = 645,   // "Access is denied to Dunmerrow computer."
};
