// What a disposal that went through has still to tell the operator (a
// subfolder for printed files made without its hot folder's group), kept
// until the hot-folder task's next pass tells it: a source disposes of its
// file on whichever thread lets go of it last.
//
// Safe from any thread.
#pragma once

#include <utility>
#include <vector>

#include "platform/mfc/cstring.h"

// Keeps the notice text of what was made at path.
void NoteDisposalNotice(const CString& path, const CString& text);
// The notices kept since the last call, by path, oldest first.
std::vector<std::pair<CString, CString>> TakeDisposalNotices();
