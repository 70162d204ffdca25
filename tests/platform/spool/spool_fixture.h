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
#include "platform/win32/unicode.h"
#include "support/registry_sandbox.h"
#include "support/spool_printers.h"

using test_support::DriverDevMode;
using test_support::ThisComputer;

class SpoolTest : public ::testing::Test {
protected:
    RegistrySandbox sandbox_;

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
};
