// Bitmaps: DIB sections whose bits the caller reads and writes directly,
// and device bitmaps compatible with a DC.
#pragma once

#include "platform/gdi/types.h"

// A 24- or 32-bit BI_RGB DIB section (positive height: bottom-up rows;
// negative: top-down); rows are 4-byte aligned; *bits receives the memory,
// zero-filled. The resolution is kept from the header. File-mapping
// sections are not supported (section must be null).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// A colour bitmap of the DC's format (24 bits), filled black.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Copies rows of a bitmap out as a 24- or 32-bit DIB described by info
// (biHeight's sign gives the row order). With bits null, fills in the
// header (size, bit count, image size) and returns the height. Returns the
// number of rows copied, 0 on failure. The bitmap must not be selected
// into a DC other than dc.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
