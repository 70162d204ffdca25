// Fonts: logical fonts (LOGFONTW) realised through fontconfig; "Arial",
// "Times New Roman" and "Courier New" are served by their metric-compatible
// stand-ins under their own names. A negative height is the character
// height (em), a positive one the cell height; escapement is in tenths of a
// degree anticlockwise. Font calls need the Qt GUI application object.
#pragma once

#include "platform/gdi/types.h"

HFONT CreateFontIndirectW(const LOGFONTW* font);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face);

// Metrics of the selected font in logical units.
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// Without a buffer the size needed; the record without its name texts.
UINT GetOutlineTextMetricsW(HDC dc, UINT size, OUTLINETEXTMETRICW* metrics);
// The face name of the selected font; returns the characters copied
// (terminator included), or the length needed without a buffer.
int GetTextFaceW(HDC dc, int count, LPWSTR face);
// Calls back once per style of the face named in font (once per face when
// the name is empty), with an ENUMLOGFONTEXW and a NEWTEXTMETRICEXW.
int EnumFontFamiliesExW(HDC dc, const LOGFONTW* font, FONTENUMPROCW proc, LPARAM data, DWORD flags);
// Advances of characters first..last in logical units.
BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* widths);
BOOL GetCharABCWidthsW(HDC dc, UINT first, UINT last, ABC* widths);
