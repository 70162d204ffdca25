// The note a lock's holder leaves in its lock file for whoever finds the
// lock held and must be told what holds it: the holder's process id and,
// for a lock that other computers see too, its computer's host name,
// "<pid>\n" or "<pid> <host>\n".
#pragma once

#include <string>

#include "platform/mfc/cstring.h"

// The note of this process; with the host name when withHost is set.
std::string MakeLockHolderNote(bool withHost);

struct LockHolder {
    // Empty when the file names no process.
    CString process;
    // Empty when the note names no computer.
    CString computer;
};

// The holder the note in the file at path names.
LockHolder ReadLockHolder(const CString& path);

// The holder as a refusal names it: "process 4242", with ' on the computer
// "host"' when the note names one; empty when the note names no process.
CString DescribeLockHolder(const LockHolder& holder);
