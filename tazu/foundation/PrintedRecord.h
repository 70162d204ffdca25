// The station's own record that a claimed hot-folder file's batch was
// handed to the print server. A station that finds its own claim on a file
// when it starts gives back a file without a record, to be printed, and
// disposes of one with a record as printed, never printing it again, also
// while that disposal keeps failing.
//
// The records live in the station's state folder
// ($XDG_STATE_HOME/rastelo/printed, else ~/.local/state/rastelo/printed),
// on a local disk of the station's own, not with the files on the hot
// folder's file system: a share or a full disk there must not keep a
// record from being kept. Each is written and synced before the call
// returns, so it survives a kill or a power cut.
//
// A record is found by the claimed file's path (resolved), one file per
// record, named after a digest of the path and holding the path (UTF-8,
// then a line feed). Only the station of the computer name in the claim
// writes records of that claim, so no two writers meet on one record.
#pragma once

#include "platform/mfc/cstring.h"

// The folder of the records; empty when the user has no home.
CString GetPrintedRecordFolder();

// Records that the file claimed at path was handed to the print server;
// false when the record could not be written durably, with what stands in
// the way and what to do about it in why when it is given.
bool RecordPrinted(const CString& claimedPath, CString* why = nullptr);
// Drops the record of the file claimed at path (there is none afterwards);
// false when one stays that cannot be removed, with the reason in why. A
// record that is not there counts as dropped, whatever the state of its
// folder (a read-only file system refuses to remove even a name it does
// not hold).
bool DropPrintedRecord(const CString& claimedPath, CString* why = nullptr);
// Whether the file claimed at path has a record.
bool IsRecordedPrinted(const CString& claimedPath);
// Whether a record could be written now: the folder made when it is
// missing, and a file of this process's own written, synced and removed
// there as a record is; false with the reason in why when it is given.
bool CanRecordPrinted(CString* why = nullptr);
