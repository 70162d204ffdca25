// Block transfers and single pixels. While colour management is on in the
// destination DC, the source pixels are converted from the DC's colour
// space to its device profile (see platform/icm).
#pragma once

#include "platform/gdi/types.h"

// Copies a rectangle of the source DC (null for operations without a
// source). A rotation or shear in the source DC's transform is refused.
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
// As BitBlt, scaling the source rectangle to the destination (nearest pixel,
// or area averaging in HALFTONE mode); opposite signs of the two widths or
// heights mirror.
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, int sourceWidth,
                int sourceHeight, DWORD rop);
// Paints the DC's brush over a rectangle with a raster operation that reads
// no source (PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS, ...).
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// Draws a rectangle of a packed DIB (8, 24 or 32 bits, BI_RGB). The source
// rectangle is in DIB coordinates: for a bottom-up DIB its y counts from the
// bottom row. Returns the number of source rows, 0 on failure.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sx, int sy, int sourceWidth, int sourceHeight,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
// Copies DIB rows [startScan, startScan + lines) held in bits, 1:1, as
// SRCCOPY. Returns the number of rows set.
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sx, int sy, UINT startScan, UINT lines,
                      const void* bits, const BITMAPINFO* info, UINT usage);

// The device colour at a logical point; CLR_INVALID outside the clip.
COLORREF GetPixel(HDC dc, int x, int y);
// Sets a pixel (colour managed like a brush); returns the colour set or
// CLR_INVALID (-1) outside the clip.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
