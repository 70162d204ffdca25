// Regions: sets of device pixels made of rectangles and polygons. A region
// has no DC, so its coordinates are taken as device pixels; right and bottom
// edges are outside.
#pragma once

#include "platform/gdi/types.h"

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// ALTERNATE or WINDING; a pixel is inside when its centre is.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// destination = first op second (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF) or a
// copy of first (RGN_COPY). Returns the type of the result or RGN_ERROR.
int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, RECT* box);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL EqualRgn(HRGN first, HRGN second);

// Painting regions with the DC's brush or a given one (device coordinates
// of the region are taken as they are).
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL PaintRgn(HDC dc, HRGN region);
BOOL InvertRgn(HDC dc, HRGN region);
