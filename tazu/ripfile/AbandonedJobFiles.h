// What a station killed while writing a RIP job file leaves in the RIP
// output folder: the partial file "~@<job>_nnnn.kpj", which no process
// holds any more (RIPJobFile.h), and the spool files of its page base
// "@<job>_nnnn#". Nothing will ever finish or remove them but this.
#pragma once

#include "platform/mfc/cstring.h"

// Removes every partial RIP job file of folder (empty or ending in a
// separator) that no process holds, and the spool files of the same base
// name. Partial files being written are held and stay; files that cannot
// be removed are left.
void RemoveAbandonedJobFiles(const CString& folder);
