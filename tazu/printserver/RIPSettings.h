// The "RIP" section of the application profile: the print server's
// computer, the RIP output folder and the resolution of page sizes in RIP
// job files.
//
// Only the GUI thread changes these (at start-up and through the RIP setup
// dialog, which the main dialog refuses while a batch is RIPed); the RIP
// worker reads RipDpi and RipPath while a batch runs.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

// "DPI": dots per inch, both axes, of the page sizes in RIP job files.
extern int RipDpi;
// "Dunmerrow": the computer that runs the print server; empty for this one.
extern CString RipServerName;
// "Path": the RIP output folder.
extern CString RipPath;
// The setup dialog's choice between the server's folder (0) and an explicit
// one (1): kept while the program runs, never stored, read by nothing else.
extern BYTE RipPathChoice;

// Reads the section; a missing "DPI" keeps the current value.
void LoadRIPSettings();
// Writes "DPI", "Dunmerrow" and "Path", in that order.
void SaveRIPSettings();
