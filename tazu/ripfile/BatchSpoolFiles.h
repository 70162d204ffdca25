// The files a batch puts out under its page base name: page i as base + i
// + ".spl", part k of page i as base + i + "^" + k + ".spl". A failed or
// stopped batch removes them, and only them: a base that another batch's
// base begins with ("@x_0012#" and "@x_0012#3_0045#") must not reach that
// batch's files.
#pragma once

#include "platform/mfc/cstring.h"

// Whether the file name (without folder) is base + digits [+ "^" +
// digits] + ".spl", compared exactly, as the files were named.
bool IsBatchSpoolFileName(const CString& name, const CString& baseName);

// Deletes every file of folder (empty or ending in a separator) whose name
// is one of the batch's. Files that cannot be deleted are left.
void DeleteBatchSpoolFiles(const CString& folder, const CString& baseName);
