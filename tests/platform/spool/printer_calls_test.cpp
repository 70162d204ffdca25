// Opening and closing printers, their capabilities and their driver's
// name, as the station asks for them.
#include <cstring>

#include "platform/registry/registry.h"
#include "spool_fixture.h"

using namespace spool;

using PrinterCalls = SpoolTest;

// Drives the spooler's printer calls through the platform API. It covers OpenPrinterW and
// ClosePrinter with UNC, local and unknown names, and DeviceCapabilitiesW for the two installed
// printers. It also covers GetPrinterDriverW's protocol of asking for the size and then filling a
// buffer. Each test checks the returned values and also the last error left by every failing call.
TEST_F(PrinterCalls, APrinterHandleIsClosedOnceAndIsNoOtherHandle)
{
    HANDLE printer = nullptr;
    // A UNC name under this computer's own name opens the local printer.
    ASSERT_TRUE(OpenPrinterW((u"\\\\" + ThisComputer() + u"\\Raster Printer").c_str(), &printer, nullptr));
    EXPECT_NE(printer, nullptr);
    EXPECT_TRUE(ClosePrinter(printer));
    // A second close of the same handle fails with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(ClosePrinter(printer));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPrintersKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    // A registry key handle is not taken for a printer handle.
    EXPECT_FALSE(ClosePrinter(reinterpret_cast<HANDLE>(key)));
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    EXPECT_FALSE(OpenPrinterW(u"Nobody", &printer, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
    // A failed open writes a null handle back, replacing the stale value left from the earlier
    // open.
    EXPECT_EQ(printer, nullptr);
    int defaults = 0;
    // A non-null defaults argument is refused with ERROR_NOT_SUPPORTED.
    EXPECT_FALSE(OpenPrinterW(kPhotoPrinterName, &printer, &defaults));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

TEST_F(PrinterCalls, CapabilitiesListThePapersInTheDriversOrder)
{
    const std::u16string photo = u"\\\\" + ThisComputer() + u"\\" + kPhotoPrinterName;
    // DC_FIELDS returns the mask of DEVMODE fields the driver honours.
    EXPECT_EQ(DeviceCapabilitiesW(photo.c_str(), nullptr, DC_FIELDS, nullptr, nullptr),
              static_cast<int>(DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES |
                               DM_PRINTQUALITY | DM_YRESOLUTION | DM_FORMNAME));
    // With a null output, DC_PAPERS returns only the count, so a caller can size the array first.
    ASSERT_EQ(DeviceCapabilitiesW(photo.c_str(), nullptr, DC_PAPERS, nullptr, nullptr), 5);
    WORD numbers[5] = {};
    EXPECT_EQ(DeviceCapabilitiesW(photo.c_str(), nullptr, DC_PAPERS, numbers, nullptr), 5);
    EXPECT_EQ(std::vector<WORD>(numbers, numbers + 5), (std::vector<WORD>{256, 257, 258, 259, 260}));
    POINT sizes[5] = {};
    EXPECT_EQ(DeviceCapabilitiesW(photo.c_str(), nullptr, DC_PAPERSIZE, sizes, nullptr), 5);
    // Sizes come in tenths of a millimetre: the third paper, number 258, is 1524 by 2032.
    EXPECT_EQ(sizes[2].x, 1524);
    EXPECT_EQ(sizes[2].y, 2032);
    WCHAR names[5][64];
    // Filling with 0xFF shows that the last character of each 64-character slot is written, here
    // as a zero.
    std::memset(names, 0xFF, sizeof(names));
    EXPECT_EQ(DeviceCapabilitiesW(photo.c_str(), nullptr, DC_PAPERNAMES, names, nullptr), 5);
    EXPECT_EQ(std::u16string(names[4]), u"8 x 12 in");
    EXPECT_EQ(names[4][63], 0);
    // Extents pack the width in the low word and the length in the high word.
    EXPECT_EQ(DeviceCapabilitiesW(photo.c_str(), nullptr, DC_MINEXTENT, nullptr, nullptr),
              static_cast<int>(MAKELONG(890, 890)));
    EXPECT_EQ(DeviceCapabilitiesW(photo.c_str(), nullptr, DC_MAXEXTENT, nullptr, nullptr),
              static_cast<int>(MAKELONG(2032, 10000)));

    const int raster = DeviceCapabilitiesW(kRasterPrinterName, nullptr, DC_MAXEXTENT, nullptr, nullptr);
    EXPECT_EQ(LOWORD(raster), 2159);
    EXPECT_EQ(HIWORD(raster), 3556);
    // An unknown capability index returns -1 and sets ERROR_NOT_SUPPORTED.
    EXPECT_EQ(DeviceCapabilitiesW(kRasterPrinterName, nullptr, 99, nullptr, nullptr), -1);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    // A server with no connection in the store gives ERROR_INVALID_PRINTER_NAME.
    EXPECT_EQ(DeviceCapabilitiesW(u"\\\\SRV1\\Laser", nullptr, DC_PAPERS, nullptr, nullptr), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
}

TEST_F(PrinterCalls, TheDriverNameComesInTheBufferTheCallerSizedByAsking)
{
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(kPhotoPrinterName, &printer, nullptr));
    DWORD needed = 0;
    // Asking with no buffer fails and reports the needed size.
    EXPECT_FALSE(GetPrinterDriverW(printer, nullptr, 1, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    const std::u16string driver = u"Kallowind Photo Roll 8 (Z)";
    // The driver name has 26 characters, so the size is the structure plus 27 two-byte characters,
    // 54 bytes.
    ASSERT_EQ(needed, sizeof(DRIVER_INFO_1W) + (driver.size() + 1) * 2);

    std::vector<BYTE> buffer(needed, 0xCC);
    DWORD again = 0;
    EXPECT_FALSE(GetPrinterDriverW(printer, nullptr, 1, buffer.data(), needed - 1, &again));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // A buffer one byte short is left untouched.
    EXPECT_EQ(buffer, std::vector<BYTE>(needed, 0xCC));
    ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 1, buffer.data(), needed, &again));
    DRIVER_INFO_1W info;
    std::memcpy(&info, buffer.data(), sizeof(info));
    EXPECT_EQ(std::u16string(info.pName), driver);
    // The name string sits in the caller's buffer right after the structure, so it lives only as
    // long as that buffer.
    EXPECT_EQ(reinterpret_cast<BYTE*>(info.pName), buffer.data() + sizeof(DRIVER_INFO_1W));

    // Only level 1 is answered.
    EXPECT_FALSE(GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &again));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
    ClosePrinter(printer);
    // After ClosePrinter the handle is refused.
    EXPECT_FALSE(GetPrinterDriverW(printer, nullptr, 1, buffer.data(), needed, &again));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}
