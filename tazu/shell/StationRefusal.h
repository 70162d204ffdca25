// Telling the operator that this station does not run because another of
// its name does: on the error output always, and in a message box when
// there is a display to show one on (not for a station run headless, where
// nobody could close it).
#pragma once

#include "platform/mfc/cstring.h"

// The main dialog's result when it ended because another station of its
// name was found; the program then ends with exit code 1.
inline constexpr int kStationRefusedResult = 0x7E5;

// Whether a message box can be seen: the Qt application's platform, or
// before there is one, what its platform would be.
bool HasDisplay();
// Writes "rastelo: <text>" to the error output and shows text in an error
// box when there is a display, making a Qt application for it when none
// exists yet.
void TellStationRefused(const CString& text);
