// A test whose machine hive, and so whose printers, live in a temporary
// folder; the first spooler call installs the default printers there.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/handles.h"
#include "platform/gdi/printing.h"
#include "platform/gdi/surface.h"

#include "platform/spool/default_printers.h"
#include "platform/spool/printer_store.h"
#include "platform/spool/spool.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"
#include "platform/win32/unicode.h"
#include "support/registry_sandbox.h"
#include "support/spool_printers.h"

using test_support::DriverDevMode;
using test_support::SmallPrinter;
using test_support::ThisComputer;

class SpoolTest : public ::testing::Test {
protected:
    RegistrySandbox sandbox_;

    // The printer's driver DEVMODE with the changes change makes.
    static std::vector<BYTE> ChangedDevMode(const std::u16string& printer,
                                            const std::function<void(DEVMODEW&)>& change)
    {
        std::vector<BYTE> block = DriverDevMode(printer);
        change(*reinterpret_cast<DEVMODEW*>(block.data()));
        return block;
    }

    static const DEVMODEW* AsDevMode(const std::vector<BYTE>& block)
    {
        return block.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(block.data());
    }

    // A DC of the printer, with its driver's settings changed by change.
    static gdi::DcHandle PrinterDC(const std::u16string& printer, const std::function<void(DEVMODEW&)>& change = {})
    {
        const std::vector<BYTE> mode = change ? ChangedDevMode(printer, change) : std::vector<BYTE>();
        return gdi::DcHandle(CreateDCW(nullptr, printer.c_str(), nullptr, AsDevMode(mode)));
    }

    // The pixels the DC draws into.
    static gdi::PixelView Pixels(HDC dc)
    {
        gdi::PixelView view;
        EXPECT_TRUE(gdi::GetPixelView(dc, view));
        return view;
    }

    // Colours (red, green, blue) put straight into the DC's pixels.
    static void Put(const gdi::PixelView& view, int x, int y, BYTE red, BYTE green, BYTE blue)
    {
        BYTE* pixel = view.Row(y) + x * (view.bitsPerPixel / 8);
        pixel[0] = blue;
        pixel[1] = green;
        pixel[2] = red;
    }
};
