// Helpers for tests on the printers of a sandboxed machine hive (see
// registry_sandbox.h): this computer's name, a printer driver's DEVMODE,
// and DEVMODE bytes whose size fields say what a test needs.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/spool/printer_description.h"
#include "platform/spool/spool.h"
#include "platform/win32/system_info.h"

namespace test_support {

inline std::u16string ThisComputer()
{
    WCHAR name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    EXPECT_TRUE(GetComputerNameW(name, &size));
    return std::u16string(name, size);
}

// The printer's driver DEVMODE block, merged with input when given.
inline std::vector<BYTE> DriverDevMode(const std::u16string& printer, const DEVMODEW* input = nullptr)
{
    HANDLE handle = nullptr;
    EXPECT_TRUE(OpenPrinterW(printer.c_str(), &handle, nullptr));
    const LONG size = DocumentPropertiesW(nullptr, handle, nullptr, nullptr, nullptr, 0);
    std::vector<BYTE> block(static_cast<size_t>(std::max<LONG>(size, 0)));
    EXPECT_EQ(DocumentPropertiesW(nullptr, handle, nullptr, reinterpret_cast<DEVMODEW*>(block.data()), input,
                                  input ? DM_OUT_BUFFER | DM_IN_BUFFER : DM_OUT_BUFFER),
              IDOK);
    ClosePrinter(handle);
    return block;
}

// A small printer of the caller's own, to change as a test needs: 100 dpi,
// one paper of 100 x 150 mm, no margins.
inline spool::PrinterDescription SmallPrinter(const std::u16string& name)
{
    spool::PrinterDescription p;
    p.name = name;
    p.driver = u"Test Driver";
    p.port = u"FILE:";
    p.resolution = 100;
    p.fields = DM_ORIENTATION | DM_PAPERSIZE;
    p.papers = {{1, u"Card", 1000, 1500}};
    p.defaultPaper = 1;
    p.minWidth = p.minLength = 500;
    p.maxWidth = p.maxLength = 2000;
    return p;
}

// length bytes of fill whose dmSize and dmDriverExtra (when the bytes reach
// them) say size and extra.
inline std::vector<BYTE> DevModeBlock(WORD size, WORD extra, size_t length, BYTE fill = 0)
{
    std::vector<BYTE> bytes(length, fill);
    if (length >= 72) {
        bytes[68] = BYTE(size);
        bytes[69] = BYTE(size >> 8);
        bytes[70] = BYTE(extra);
        bytes[71] = BYTE(extra >> 8);
    }
    return bytes;
}

} // namespace test_support
