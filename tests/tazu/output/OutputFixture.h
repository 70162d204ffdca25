// What the output tests share: a machine hive of their own (so the default
// printers), and field-by-field comparisons of settings records that name
// the field that differs.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/spool/default_printers.h"
#include "platform/spool/printer_store.h"
#include "platform/spool/spool.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/unicode.h"
#include "support/registry_sandbox.h"
#include "support/spool_printers.h"
#include "tazu/foundation/Icm.h"
#include "tazu/output/OutputSettings.h"

using test_support::DriverDevMode;
using test_support::ThisComputer;

// Being a member, the sandbox is made with each TEST_F's fixture and destroyed with it, so each
// such test gets its own hive. Plain TEST cases in these files get no sandbox.
class OutputTest : public ::testing::Test {
protected:
    RegistrySandbox sandbox_;
};

// Copies GetDevModeSize() bytes starting at the DEVMODE pointer. A null DEVMODE gives an empty
// vector, so these comparisons cannot tell a missing DEVMODE from a zero-length one.
inline std::vector<BYTE> DevModeBytesOf(const PrinterSelection& selection)
{
    const BYTE* data = reinterpret_cast<const BYTE*>(selection.GetDevMode());
    return data ? std::vector<BYTE>(data, data + selection.GetDevModeSize()) : std::vector<BYTE>{};
}

// Uses EXPECT rather than ASSERT, so every differing field is reported in one run, each labelled
// with the caller's where text (a case name) and the field.
inline void ExpectSameColour(const CColorManagement::Settings& actual, const CColorManagement::Settings& expected,
                             const std::string& where)
{
    EXPECT_EQ(actual.colorManagement, expected.colorManagement) << where << ": colour management";
    EXPECT_EQ(actual.softProof, expected.softProof) << where << ": soft proof";
    EXPECT_EQ(actual.renderingIntent, expected.renderingIntent) << where << ": rendering intent";
    EXPECT_EQ(actual.defaultSpaceId, expected.defaultSpaceId) << where << ": source space";
    EXPECT_EQ(actual.profile, expected.profile) << where << ": source profile";
}

inline void ExpectSameOutput(const OutputSettings& a, const OutputSettings& e, const std::string& where)
{
    // CString fields are turned into UTF-8 std::string before comparing, so a failure message
    // shows them as text.
    const auto text = [](const CString& s) { return s.ToUtf8(); };
    EXPECT_EQ(a.outputType, e.outputType) << where << ": output type";
    // The printer selection is compared by its name and by its DEVMODE bytes, not as an object.
    EXPECT_EQ(text(a.printer.GetName()), text(e.printer.GetName())) << where << ": printer";
    EXPECT_EQ(DevModeBytesOf(a.printer), DevModeBytesOf(e.printer)) << where << ": DEVMODE";
    EXPECT_EQ(a.outputProfile, e.outputProfile) << where << ": output profile";
    EXPECT_EQ(a.paperMode, e.paperMode) << where << ": paper mode";
    EXPECT_EQ(a.customPapersOnly, e.customPapersOnly) << where << ": custom papers only";
    EXPECT_EQ(a.bitmapPlacement, e.bitmapPlacement) << where << ": bitmap placement";
    EXPECT_EQ(a.jobPlacement, e.jobPlacement) << where << ": job placement";
    EXPECT_EQ(a.bitmapIndexLine, e.bitmapIndexLine) << where << ": bitmap index line";
    EXPECT_EQ(a.jobIndexLine, e.jobIndexLine) << where << ": job index line";
    EXPECT_EQ(a.splitIntoParts, e.splitIntoParts) << where << ": split into parts";
    EXPECT_EQ(a.repeatedPartsOnce, e.repeatedPartsOnce) << where << ": repeated parts once";
    // Both folders are compared on their own, since SetOutputFolder writes only the one that
    // belongs to the current output type.
    EXPECT_EQ(text(a.printerOutputFolder), text(e.printerOutputFolder)) << where << ": printer folder";
    EXPECT_EQ(text(a.imageOutputFolder), text(e.imageOutputFolder)) << where << ": image folder";
    EXPECT_EQ(text(a.fileNamePrefix), text(e.fileNamePrefix)) << where << ": prefix";
    EXPECT_EQ(a.fileNaming, e.fileNaming) << where << ": file naming";
    EXPECT_EQ(text(a.fileNameSuffix), text(e.fileNameSuffix)) << where << ": suffix";
    EXPECT_EQ(text(a.fileExtension), text(e.fileExtension)) << where << ": extension";
    EXPECT_EQ(text(a.lutName), text(e.lutName)) << where << ": LUT name";
    EXPECT_EQ(a.resolution, e.resolution) << where << ": resolution";
    EXPECT_EQ(a.imageFormat, e.imageFormat) << where << ": image format";
    EXPECT_EQ(a.imageQuality, e.imageQuality) << where << ": image quality";
    EXPECT_EQ(a.rotation, e.rotation) << where << ": rotation";
    EXPECT_EQ(a.sharpen, e.sharpen) << where << ": sharpen";
    EXPECT_EQ(a.rotationLimit, e.rotationLimit) << where << ": rotation limit";
    EXPECT_EQ(a.rotationFlags, e.rotationFlags) << where << ": rotation flags";
    EXPECT_EQ(text(a.targetPrinterName), text(e.targetPrinterName)) << where << ": target printer";
}
