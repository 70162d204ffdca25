// The texts of the output in the process's string table.
#pragma once

#include "platform/win32/types.h"

enum PrintToStringId : UINT {
    IDS_CANNOT_CREATE_BITMAP_DC = 689, // "Cannot create bitmap device context."
    IDS_CANNOT_WRITE_BITMAP = 690,     // "Cannot write bitmap file \"%s\": %s" (path, reason)
};
