// The spooler calls the station makes on the printers of the machine hive
// (printer_store.h): opening a printer by its local or UNC name, its
// driver's DEVMODE, its capabilities and its driver's name. Printer names
// are compared without regard to case. Failures set the last error.
#pragma once

#include "platform/spool/devmode.h"
#include "platform/win32/types.h"

// Opens a printer of this computer, or a printer connection, by the name
// the spooler knows it by ("name" or "\\COMPUTER\name"). defaults must be
// null: settings for the handle are not kept. FALSE with
// ERROR_INVALID_PRINTER_NAME for an unknown printer, ERROR_BADDB when its
// description in the hive is damaged.
BOOL OpenPrinterW(LPCWSTR name, HANDLE* printer, void* defaults);
// FALSE with ERROR_INVALID_HANDLE for a handle that is no open printer.
BOOL ClosePrinter(HANDLE printer);

// DocumentPropertiesW modes.
inline constexpr DWORD DM_OUT_BUFFER = 2;
inline constexpr DWORD DM_PROMPT = 4;
inline constexpr DWORD DM_IN_BUFFER = 8;

// The driver's DEVMODE of an open printer. With mode 0 (or no output
// buffer), the size of the driver's DEVMODE block. With DM_OUT_BUFFER, the
// block is written to output, which must hold that size: the printer's
// default settings, with DM_IN_BUFFER merged with the settings of input
// (the fields that input sets, that its dmSize covers and that the driver
// honours; its driver part only when it is this driver's), and IDOK is
// returned. A merge that asks for what the printer cannot do (an
// orientation other than 1 or 2, a paper it does not have, a paper size
// outside its extents, fewer than 1 copy, a roll it does not carry) fails
// with ERROR_INVALID_PARAMETER and output is left as it was. Returns a
// negative value on failure; DM_PROMPT fails with ERROR_NOT_SUPPORTED, as
// there is no settings dialog. window and deviceName are not used.
LONG DocumentPropertiesW(HWND window, HANDLE printer, LPCWSTR deviceName, DEVMODEW* output, const DEVMODEW* input,
                         DWORD mode);

// DeviceCapabilitiesW capabilities.
inline constexpr WORD DC_FIELDS = 1;     // the DM_* bits the driver honours
inline constexpr WORD DC_PAPERS = 2;     // paper numbers, one WORD each
inline constexpr WORD DC_PAPERSIZE = 3;  // paper sizes, one POINT each (width, length)
inline constexpr WORD DC_MINEXTENT = 4;  // MAKELONG(width, length)
inline constexpr WORD DC_MAXEXTENT = 5;  // MAKELONG(width, length)
inline constexpr WORD DC_PAPERNAMES = 16; // paper names, 64 characters each, zero-padded

// What the printer named device can do, lengths in tenths of a
// millimetre. For the lists, the count, with the entries written to output
// when it is not null (the caller makes room for the count first). port and
// mode are not used: the answers do not depend on them. -1 with
// ERROR_INVALID_PRINTER_NAME or ERROR_BADDB as OpenPrinterW, or
// ERROR_NOT_SUPPORTED for another capability.
int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR port, WORD capability, void* output, const DEVMODEW* mode);

struct DRIVER_INFO_1W {
    LPWSTR pName;
};

// Information about the printer's driver; only level 1 (DRIVER_INFO_1W,
// with the name stored in the buffer after the record). *needed receives
// the size the answer takes; a buffer that is null or smaller fails with
// ERROR_INSUFFICIENT_BUFFER. Another level fails with ERROR_INVALID_LEVEL.
// environment is not used.
BOOL GetPrinterDriverW(HANDLE printer, LPCWSTR environment, DWORD level, BYTE* buffer, DWORD size, DWORD* needed);
