// CHotFolder: one watched folder with what is done to the pages built from
// its files and to each file once printed; the process's list of them and
// the profile section "Hot" that keeps it.
#pragma once

#include <QList>

#include "Almek/CropScale.h"
#include "Almek/General.h"
#include "Almek/ObjectID.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"
#include "tazu/foundation/SourceDisposal.h"

class Archive;

struct CHotFolder {
    // A new ObjectID as id, every other field at its default.
    CHotFolder();

    ObjectID id;
    // The operator's name for the folder; the first part of batch names.
    CString description;
    // An empty path is never scanned.
    CString path;
    BYTE includeSubfolders = 0;
    BYTE enabled = 1;
    // Batch and sort options: stored and edited, not applied by the scan.
    BYTE batchPrinting = 1;
    BYTE batchWhenIdle = 1;
    WORD idleMinutes = 1;
    BYTE batchOnTriggerFile = 0;
    CString triggerFile;
    DWORD batchSort = 1; // 1 by file name, 2 by time
    BYTE sortNumerically = 0;
    BYTE sortReverse = 0;
    // The pack given to bitmap pages; empty for none.
    ObjectID packId;
    CropScale cropScale;
    General corrections;
    SHORT copies = 1;
    // A bitmap page takes its copies from "(n)" in its file name.
    BYTE copiesFromFileName = 1;
    // AfterPrinting::Delete, Prefix or Move.
    LONG afterPrinting = AfterPrinting::Delete;
    CString prefix = u"~";
    // Of the file's own folder; compare and join it as NormalizeSubfolder
    // gives it.
    CString subfolder;
};

// The archived form, the exact content of a "Folder%d" value.
Archive& operator<<(Archive& archive, const CHotFolder& folder);
// Accepts schema 0x01xx. Fields are read in order into the record, so a
// failure leaves it read in part; LoadHotFolder deals with that.
Archive& operator>>(Archive& archive, CHotFolder& folder);

// The section's globals, used on the GUI thread only.
extern QList<CHotFolder> HotFolders;
// Loaded and saved again; nothing else reads it.
extern bool HotEnabled;
// Seconds between two hot-folder passes.
extern int HotPeriod;

// Appends the records of the section to HotFolders and reads HotEnabled and
// HotPeriod.
void LoadHotSettings();
// Writes the globals, deleting the values of records beyond the list.
void SaveHotSettings();

// Reads one record from the value entry of section "Hot". A missing or
// empty value leaves the record as it is; a damaged one leaves it disabled,
// so that a path read without its settings is never scanned. False when the
// value could not be read whole.
bool LoadHotFolder(CHotFolder& folder, const WCHAR* entry);
// Stores one record under entry; what was written before a failure is
// stored.
void SaveHotFolder(const CHotFolder& folder, const WCHAR* entry);
