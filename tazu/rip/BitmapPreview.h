// The small copy of a page that the preview shows while the page is
// printed.
#pragma once

#include "platform/com/com_ptr.h"
#include "platform/win32/types.h"

struct IBitmap;

// The byte budget of a preview: about 209 x 209 pixels for a square page.
inline constexpr DWORD kPreviewBudget = 0x20000;

// Resizes a 24-bit bitmap in proportion so that its pixels take at most
// `budget` bytes, each side keeping at least one pixel. A bitmap that fits
// already is left alone. False for no bitmap, a budget of 0 or a bitmap
// without pixels; a failing resize is raised as _com_error.
bool ShrinkBitmap(IBitmap* bitmap, DWORD budget);

// A new bitmap object of the image runtime holding a copy of the pixels,
// resolution and profile of `bitmap`; null when the runtime is missing or
// the bitmap holds no pixels. Other failures are raised as _com_error.
ComPtr<IBitmap> CopyBitmap(IBitmap* bitmap);
