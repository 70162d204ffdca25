// The program's resources: its string table, bitmaps and icons, by the ids
// the dialogs and windows name them with.
#pragma once

#include "platform/win32/types.h"

class QIcon;
class QImage;

// Strings.
enum : UINT {
    IDS_TITLE = 512,           // "Rastelo"
    IDS_RIP_ERROR = 534,       // "RIP Error"
    IDS_STOP_BATCH = 535,      // "Do you want to stop RIPing the batch?"
    IDS_TAB_MONITOR = 545,     // "Monitor"
    IDS_TAB_AUTOMATIC = 546,   // "Automatic Settings"
    IDS_SETTINGS_REFUSED = 547, // "Settings refused"
    IDS_PAGE_GENERAL = 576,    // "General"
    IDS_PAGE_POSTPROCESS = 579 // "Post-Processing"
};

// Bitmaps.
enum : UINT {
    // The monitor tree's state pictures: fifteen of 16 x 15 side by side.
    IDB_PAGE_STATES = 107,
    IDB_SPLASH = 117,
    IDB_SCALE = 118,
    IDB_OFFSET_X = 119,
    IDB_OFFSET_Y = 120,
    IDB_INTENSITY = 121,
    IDB_CONTRAST = 122,
    IDB_RED = 123,
    IDB_GREEN = 124,
    IDB_BLUE = 125,
    IDB_RESET = 133,
};

// Icons.
enum : UINT {
    IDI_APPLICATION_ICON = 101,
    IDI_FOLDER = 109,
    IDI_FOLDER_DISABLED = 110,
    IDI_FOLDER_SUBFOLDERS = 111,
    IDI_ARROW_DOWN = 112,
    IDI_ARROW_UP = 113,
    IDI_STATUS_IDLE = 150,    // red light
    IDI_STATUS_RIPPING = 151, // green light
    IDI_STATUS_HELD = 152,    // amber light: RIPing while "Ok to RIP" is off
};

// Adds the program's strings (those above and the application title) to the
// process's string table; called once at start-up.
void AddShellStringResources();

// The bitmap of the id at its own size; a null image for an id the program
// has no bitmap of. Drawn in the classic dialog greys (light grey 223, grey
// 192, dark grey 128) where they stand for the 3-D colours.
QImage LoadResourceBitmap(UINT id);

// The icon of the id at the standard (32) and small (16) icon sizes; a null
// icon for an id the program has no icon of.
QIcon LoadResourceIcon(UINT id);
