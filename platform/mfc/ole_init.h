// The framework's OLE initialisation of the GUI thread: made once at
// start-up and undone after the application object's exit (AfxWinMain).
#pragma once

#include "platform/win32/types.h"

// Initialises OLE for the calling thread; FALSE when that fails, and then
// nothing is to be undone.
BOOL AfxOleInit();
// Undoes a successful AfxOleInit of the calling thread; nothing otherwise.
void AfxOleTerm();
