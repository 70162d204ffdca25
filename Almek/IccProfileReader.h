// The reader of an ICC profile's description texts. It reads the file
// itself, checking the header and every tag of the tag table, so that a
// damaged profile is refused before any text is taken from it.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

// The four texts that describe a profile.
struct IccDescription {
    CString description;  // tag 'desc'
    CString manufacturer; // tag 'dmnd'
    CString model;        // tag 'dmdd'
    CString copyright;    // tag 'cprt'
};

// Reads the texts of the profile in an open file (read from its start).
// False when the profile is not acceptable: no 'acsp' signature, a size
// beyond the file, too many tags, a tag outside the profile or of a bad
// size or alignment, a malformed text tag, or any short read.
bool ReadIccDescription(HANDLE file, IccDescription& texts);
