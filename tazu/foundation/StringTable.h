// The station's own texts in the process's string table, looked up by id
// with CString::LoadString. They join the table when this library is
// loaded, as a program's resources come with its module.
#pragma once

#include "platform/win32/types.h"

enum StationStringId : UINT {
    IDS_NONE = 592,      // "[none]"
    IDS_SAME_SIZE = 596, // "same size"
    IDS_PAGE_UNREADABLE = 672, // "Unable to read page from print job file."
};
