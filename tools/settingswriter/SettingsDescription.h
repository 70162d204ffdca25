// A settings block described in JSON, as the command-line writer takes it
// (see README.md).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QByteArray>

#include "tools/settingswriter/DevModeContent.h"
#include "tools/settingswriter/SettingsContent.h"

namespace settingswriter {

struct SettingsDescription {
    SettingsContent block;
    // The printer's DEVMODE, made when the block is encoded; when unset,
    // block.devMode is written as it is.
    std::optional<DevModeContent> devMode;
};

// Reads the description; file names in it are taken relative to
// baseFolder. Raises std::runtime_error naming the field that is wrong.
SettingsDescription ParseSettingsDescription(const QByteArray& json, const std::u16string& baseFolder);

// The block's bytes, with the DEVMODE made as described (which may raise
// std::runtime_error when a printer cannot be asked).
std::vector<BYTE> EncodeSettingsDescription(const SettingsDescription& description);

} // namespace settingswriter
