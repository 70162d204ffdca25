// The printer settings record handed between the station, the print server
// and the printer drivers: fixed fields at fixed offsets, then dmDriverExtra
// bytes that belong to the printer's driver. A DEVMODE block is always
// dmSize + dmDriverExtra bytes long; dmSize may be larger than this record
// (a later, longer form), never smaller, and the driver's bytes start at
// dmSize. Numbers are little-endian, as the record travels as bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <span>

#include "platform/win32/types.h"

inline constexpr int CCHDEVICENAME = 32;
inline constexpr int CCHFORMNAME = 32;

struct DEVMODEW {
    WCHAR dmDeviceName[CCHDEVICENAME]; // the printer's name, cut to 31 characters
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;          // bytes of the fixed fields
    WORD dmDriverExtra;   // bytes of the driver's part after them
    DWORD dmFields;       // DM_* bits: which of the fields below are set
    SHORT dmOrientation;  // DMORIENT_*
    SHORT dmPaperSize;    // a paper number of the driver, 0 for none
    SHORT dmPaperLength;  // tenths of a millimetre; with dmPaperWidth it
    SHORT dmPaperWidth;   // overrides the paper's size
    SHORT dmScale;        // percent
    SHORT dmCopies;
    SHORT dmDefaultSource;
    SHORT dmPrintQuality; // dots per inch across
    SHORT dmColor;
    SHORT dmDuplex;
    SHORT dmYResolution;  // dots per inch down
    SHORT dmTTOption;
    SHORT dmCollate;
    WCHAR dmFormName[CCHFORMNAME];
    WORD dmReserved; // zero
};

static_assert(std::endian::native == std::endian::little, "DEVMODE blocks travel as little-endian bytes");
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64);
static_assert(offsetof(DEVMODEW, dmSize) == 68);
static_assert(offsetof(DEVMODEW, dmDriverExtra) == 70);
static_assert(offsetof(DEVMODEW, dmFields) == 72);
static_assert(offsetof(DEVMODEW, dmOrientation) == 76);
static_assert(offsetof(DEVMODEW, dmPaperSize) == 78);
static_assert(offsetof(DEVMODEW, dmPaperLength) == 80);
static_assert(offsetof(DEVMODEW, dmPaperWidth) == 82);
static_assert(offsetof(DEVMODEW, dmCopies) == 86);
static_assert(offsetof(DEVMODEW, dmPrintQuality) == 90);
static_assert(offsetof(DEVMODEW, dmYResolution) == 96);
static_assert(offsetof(DEVMODEW, dmFormName) == 102);
static_assert(sizeof(DEVMODEW) == 168);

// dmFields bits.
inline constexpr DWORD DM_ORIENTATION = 0x00000001;
inline constexpr DWORD DM_PAPERSIZE = 0x00000002;
inline constexpr DWORD DM_PAPERLENGTH = 0x00000004;
inline constexpr DWORD DM_PAPERWIDTH = 0x00000008;
inline constexpr DWORD DM_SCALE = 0x00000010;
inline constexpr DWORD DM_COPIES = 0x00000100;
inline constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
inline constexpr DWORD DM_PRINTQUALITY = 0x00000400;
inline constexpr DWORD DM_COLOR = 0x00000800;
inline constexpr DWORD DM_DUPLEX = 0x00001000;
inline constexpr DWORD DM_YRESOLUTION = 0x00002000;
inline constexpr DWORD DM_TTOPTION = 0x00004000;
inline constexpr DWORD DM_COLLATE = 0x00008000;
inline constexpr DWORD DM_FORMNAME = 0x00010000;

inline constexpr SHORT DMORIENT_PORTRAIT = 1;
inline constexpr SHORT DMORIENT_LANDSCAPE = 2;

namespace spool {

// The bytes a DEVMODE block occupies: dmSize + dmDriverExtra.
inline size_t DevModeBlockSize(const DEVMODEW& mode) { return size_t(mode.dmSize) + mode.dmDriverExtra; }

// The length of the DEVMODE block at the start of bytes, or 0 when bytes
// hold none: fewer bytes than the fixed fields, a dmSize smaller than them,
// or fewer bytes than dmSize + dmDriverExtra. Bytes beyond the block are
// not part of it.
size_t CheckDevModeBytes(std::span<const BYTE> bytes);

} // namespace spool
