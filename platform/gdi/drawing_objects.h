// Pens, brushes, stock objects and the calls that select, describe and
// delete drawing objects.
#pragma once

#include "platform/gdi/types.h"

HGDIOBJ GetStockObject(int index);

// Selects a pen, brush, font or bitmap and returns the object it replaces;
// a region becomes the clip region (the result is then the region type
// disguised as a handle, as the original call does). Null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes a drawing object. A selected pen, brush or font lives on until it
// is deselected; a bitmap selected into a DC is refused. Stock objects stay.
BOOL DeleteObject(HGDIOBJ object);
// OBJ_PEN, OBJ_BRUSH, OBJ_DC, OBJ_MEMDC, ...; 0 for an invalid handle.
DWORD GetObjectType(HGDIOBJ object);
// Copies the description of a pen (LOGPEN), brush (LOGBRUSH), font
// (LOGFONTW) or bitmap (BITMAP, or DIBSECTION for a DIB section given a
// buffer that large). Without a buffer the size needed. 0 on failure.
int GetObjectW(HGDIOBJ object, int size, void* buffer);
inline int GetObject(HGDIOBJ object, int size, void* buffer) { return GetObjectW(object, size, buffer); }
// The object of a type (OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP) selected in
// the DC.
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
