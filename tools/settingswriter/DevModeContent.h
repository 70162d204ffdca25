// A DEVMODE for a settings block: the driver's DEVMODE of an installed
// printer (as the print server would take it from the driver), or a bare
// record of the fixed fields, with any field set to any value and any
// driver part, so that the blocks the station must refuse can be written
// as well.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace settingswriter {

struct DevModeContent {
    // Start from this printer's DEVMODE, asked of the spooler; without it
    // from a record of the fixed fields only (no driver part).
    std::optional<std::u16string> printer;
    std::optional<std::u16string> deviceName;
    std::optional<WORD> specVersion, driverVersion;
    // Written in place of the real values when set.
    std::optional<WORD> size, driverExtra;
    std::optional<DWORD> fields;
    std::optional<SHORT> orientation, paperSize, paperLength, paperWidth, scale, copies, defaultSource,
        printQuality, color, duplex, yResolution, ttOption, collate;
    std::optional<std::u16string> formName;
    // Replaces the driver part; dmDriverExtra follows its length unless
    // driverExtra is set.
    std::optional<std::vector<BYTE>> driverData;
};

// The bytes of the DEVMODE: the fixed fields, then the driver part.
// Raises std::runtime_error when the printer cannot be asked.
std::vector<BYTE> DevModeBytes(const DevModeContent& content);

} // namespace settingswriter
