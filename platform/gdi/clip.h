// Clipping: the DC's clip region (device pixels) and visibility tests.
#pragma once

#include "platform/gdi/types.h"

// A copy of the region becomes the clip; null removes clipping. Returns the
// type of the new clip region or RGN_ERROR.
int SelectClipRgn(HDC dc, HRGN region);
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
// Rectangles in logical coordinates.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
// The bounds of what can be drawn, in logical coordinates.
int GetClipBox(HDC dc, RECT* box);
// 1 and a copy of the clip in region, 0 without clipping, -1 on error.
int GetClipRgn(HDC dc, HRGN region);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);
