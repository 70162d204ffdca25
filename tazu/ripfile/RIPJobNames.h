// The names of a batch's RIP job file and of the files put out beside it,
// all in the RIP output folder:
//
//   job file    folder + "@" + job name + "_" + four digits + ".kpj"
//   while written  folder + "~@" + job name + "_" + four digits + ".kpj"
//   page base   folder + "@" + job name + "_" + four digits + "#"
//
// Page i (from 1) is put out under the page base + i; image files and
// parts add "^" + part and ".spl" (BatchSpoolFiles.h).
#pragma once

#include "platform/mfc/cstring.h"

// The title with each of  " \ / : | > < ? * .  replaced by "_".
CString SanitizeJobName(const CString& title);

// The RIP output folder of a "Path" value: with a separator appended, or
// empty (the current folder) when the value is empty.
CString GetRIPFolder(const CString& path);

struct RIPJobNames {
    // The RIP output folder, empty or ending in a separator.
    CString folder;
    // Where the print server finds the finished file.
    CString jobFile;
    // Where the file is written until it is whole; the print server looks
    // only at names beginning with "@".
    CString partialFile;
    // The page base name without folder ("@" + job name + "_nnnn#"), as
    // the job file's header gives it, and with its folder.
    CString pageBaseName;
    CString pageBase;
};

// The names of a batch of that job name and number (0..9999) in folder (as
// GetRIPFolder gives it).
RIPJobNames MakeRIPJobNames(const CString& folder, const CString& jobName, int number);
