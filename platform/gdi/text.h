// Text output and measurement with the DC's font, text colour, background
// mode and colour, and alignment. Extents are in logical units and agree
// with what is drawn: each character advances by its whole-pixel width.
#pragma once

#include "platform/gdi/types.h"

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
// advances (optional) give the distance from each character to the next in
// logical units; ETO_OPAQUE fills rect with the background colour,
// ETO_CLIPPED clips to it.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* advances);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
BOOL GetTextExtentPointW(HDC dc, LPCWSTR text, int count, SIZE* size);
// extents[i] receives the extent of characters 0..i; fit (optional) the
// number of characters within maxExtent.
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, INT* fit, INT* extents, SIZE* size);

// Formatted text in a rectangle (DT_* flags; count -1 for a terminated
// text). Returns the height of the text, or with DT_VCENTER / DT_BOTTOM the
// offset from the rectangle's top to the text's bottom; 0 on failure.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);
int DrawTextExW(HDC dc, LPWSTR text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params);
// Text with tab stops; returns the extent (height in the high word, width
// in the low word).
LONG TabbedTextOutW(HDC dc, int x, int y, LPCWSTR text, int count, int tabCount, const INT* tabStops,
                    int tabOrigin);
DWORD GetTabbedTextExtentW(HDC dc, LPCWSTR text, int count, int tabCount, const INT* tabStops);
// Grey text: without an output procedure the text (data) is drawn in grey
// at (x, y); with one, the procedure draws.
BOOL GrayStringW(HDC dc, HBRUSH brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int width,
                 int height);
