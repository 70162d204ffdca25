// The hot-folder files this station process holds under its claim now: a
// claim is live from the moment its source takes the claimed name until
// the source has disposed of the file. What the station finds under its
// own claim prefix and is not live here was either left behind by this run
// (its source could not dispose of it) or left by an earlier run (or by a
// station of the same name that runs no more); only such a file may be
// given back or disposed of by the recovery.
//
// Safe from any thread.
#pragma once

#include <functional>

#include "Almek/ClaimLock.h"
#include "platform/mfc/cstring.h"

// A new file takes the claimed name: what this run left behind under it
// before is forgotten.
void AddLiveClaim(const CString& claimedPath);
void RemoveLiveClaim(const CString& claimedPath);
bool IsLiveClaim(const CString& claimedPath);

// A source could not dispose of its file, which stays under its claim, no
// longer live. Noted before the claim stops being live, so that no pass
// finds it as neither. handedOver: its batch was handed to the print
// server in this run, so that the file is disposed of as printed and never
// given back in this run, whatever the records say. hold: the source's
// lock on the file, kept with it so that no station of this name elsewhere
// takes it for a claim nobody works on.
void NoteClaimLeftBehind(const CString& claimedPath, bool handedOver, CClaimLock hold);
// Has the hot folders looked through again for what was left behind: raised
// once the claims noted have stopped being live, so that the pass that
// takes it up finds them as left behind.
void AnnounceClaimsLeftBehind();
// What this run left behind at claimedPath: the same file (not one made
// under its name since), and whether its batch was handed over.
enum class LeftBehind { No, NotHandedOver, HandedOver };
LeftBehind FindClaimLeftBehind(const CString& claimedPath);
// The file left behind at claimedPath is gone from its claimed name: its
// lock goes too.
void ForgetClaimLeftBehind(const CString& claimedPath);
// Forgets what was left behind and is no longer there (removed or renamed
// by hand), and, where within(folder) holds for its resolved folder, what
// lies in a folder the station let go of.
void ForgetClaimsLeftBehindGone();
void ForgetClaimsLeftBehindIn(const std::function<bool(const CString& folder)>& within);
// Whether a claim was left behind since the last call, which forgets it:
// the hot folders are to be looked through again.
bool TakeClaimsLeftBehind();
