// The hot-folder files this station process holds under its claim now: a
// claim is live from the moment its source takes the claimed name until
// the source has disposed of the file. What the station finds under its
// own claim prefix and is not live here was left by an earlier run (or by
// a station of the same name that runs no more), and only such a file may
// be given back or disposed of by the recovery.
//
// Safe from any thread.
#pragma once

#include "platform/mfc/cstring.h"

void AddLiveClaim(const CString& claimedPath);
void RemoveLiveClaim(const CString& claimedPath);
bool IsLiveClaim(const CString& claimedPath);

// A source could not dispose of its file, which stays under its claim, no
// longer live: the hot folders are to be looked through again for what was
// left. Whether that happened since the last call, which forgets it.
void NoteClaimLeftBehind();
bool TakeClaimsLeftBehind();
