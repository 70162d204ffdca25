// The small picture of a page that the preview shows while the page is
// printed, and that the RIP job file carries.
#pragma once

#include "platform/win32/types.h"

struct IBitmap;

// The byte budget of a preview: about 209 x 209 pixels for a square page.
inline constexpr DWORD kPreviewBudget = 0x20000;

// Resizes a 24-bit bitmap in proportion so that its pixels take at most
// `budget` bytes, each side keeping at least one pixel. A bitmap that fits
// already is left alone. False for no bitmap, a budget of 0 or a bitmap
// without pixels; a failing resize is raised as _com_error.
bool ShrinkBitmap(IBitmap* bitmap, DWORD budget);
