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
// given back in this run, whatever the records say.
void NoteClaimLeftBehind(const CString& claimedPath, bool handedOver);
// What this run left behind at claimedPath: the same file (not one made
// under its name since), and whether its batch was handed over.
enum class LeftBehind { No, NotHandedOver, HandedOver };
LeftBehind FindClaimLeftBehind(const CString& claimedPath);
// The file left behind at claimedPath is gone from its claimed name.
void ForgetClaimLeftBehind(const CString& claimedPath);
// Whether a claim was left behind since the last call, which forgets it:
// the hot folders are to be looked through again.
bool TakeClaimsLeftBehind();
