// A test whose machine hive, and so whose printers, live in a temporary
// folder; the first spooler call installs the default printers there.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/spool/default_printers.h"
#include "platform/spool/printer_store.h"
#include "platform/spool/spool.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"
#include "platform/win32/system_info.h"
#include "platform/win32/unicode.h"
#include "support/registry_sandbox.h"

class SpoolTest : public ::testing::Test {
protected:
    RegistrySandbox sandbox_;

    static std::u16string ThisComputer()
    {
        WCHAR name[MAX_COMPUTERNAME_LENGTH + 1] = {};
        DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
        EXPECT_TRUE(GetComputerNameW(name, &size));
        return std::u16string(name, size);
    }

    // A small printer of the caller's own, to change as a test needs.
    static spool::PrinterDescription SmallPrinter(const std::u16string& name)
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

    // The printer's driver DEVMODE block, merged with input when given.
    static std::vector<BYTE> DriverDevMode(const std::u16string& printer, const DEVMODEW* input = nullptr)
    {
        HANDLE handle = nullptr;
        EXPECT_TRUE(OpenPrinterW(printer.c_str(), &handle, nullptr));
        const LONG size = DocumentPropertiesW(nullptr, handle, nullptr, nullptr, nullptr, 0);
        std::vector<BYTE> block(static_cast<size_t>(size));
        EXPECT_EQ(DocumentPropertiesW(nullptr, handle, nullptr, reinterpret_cast<DEVMODEW*>(block.data()), input,
                                      input ? DM_OUT_BUFFER | DM_IN_BUFFER : DM_OUT_BUFFER),
                  IDOK);
        ClosePrinter(handle);
        return block;
    }
};
