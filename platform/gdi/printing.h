// Documents and pages on printer DCs, and driver escapes; each call goes to
// the DC's printer driver (gdi::PrinterDriver). StartPage gives the page a
// white surface first.
#pragma once

#include "platform/gdi/types.h"

// What the document and page calls answer on failure.
inline constexpr int SP_ERROR = -1;
// The escape that asks whether a driver knows another escape, whose number
// is the input (16 or 32 bits); > 0 when it does.
inline constexpr int QUERYESCSUPPORT = 8;

int StartDocW(HDC dc, const DOCINFOW* info);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
int StartPage(HDC dc);
int EndPage(HDC dc);
// The abort procedure is kept for the driver to call between bands.
int SetAbortProc(HDC dc, ABORTPROC proc);
ABORTPROC GetAbortProc(HDC dc);
// > 0 on success, 0 when the driver does not know the escape, < 0 on error.
int ExtEscape(HDC dc, int escape, int inputSize, LPCSTR input, int outputSize, LPSTR output);
int Escape(HDC dc, int escape, int inputSize, LPCSTR input, LPVOID output);
// New device settings for a printer DC; returns the DC, or null.
HDC ResetDCW(HDC dc, const DEVMODEW* mode);
