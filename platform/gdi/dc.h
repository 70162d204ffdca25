// Device contexts: making and releasing them, their capabilities, saving and
// restoring their state, and their colour and text attributes.
#pragma once

#include "platform/gdi/types.h"

// A memory DC like the given one (or like the screen for null), holding a
// 1 x 1 bitmap until another is selected.
HDC CreateCompatibleDC(HDC dc);
// "DISPLAY" (as driver or device) gives a DC over the screen; any other
// device is made by the printer layer's factory (gdi::SetPrinterDCFactory).
HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const DEVMODEW* mode);
// An information-only DC: capabilities and metrics, no drawing.
HDC CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const DEVMODEW* mode);
BOOL DeleteDC(HDC dc);
// The screen DC (window handles are not drawn into directly: windows paint
// through memory DCs).
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// A memory DC reports the size of its bitmap, and the resolution of a DIB
// section selected into it when the DIB states one (LOGPIXELSX/Y, the
// millimetre sizes and the fixed map modes follow it).
int GetDeviceCaps(HDC dc, int index);

// Pushes the DC's state; returns the new depth (>= 1) or 0.
int SaveDC(HDC dc);
// Pops to the given depth, or by -n levels when negative.
BOOL RestoreDC(HDC dc, int savedDC);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
// The brush origin is in device pixels.
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetBrushOrgEx(HDC dc, POINT* origin);
