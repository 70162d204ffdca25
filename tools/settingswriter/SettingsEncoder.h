// The bytes of a settings block, written field by field in the station's
// archive encoding. EncodeSettingsBlock writes a whole SettingsContent; the
// parts are public so that a test can put any bytes where a field belongs.
#pragma once

#include <vector>

#include "tools/common/ByteEncoder.h"
#include "tools/settingswriter/SettingsContent.h"

namespace settingswriter {

class SettingsEncoder : public tools::ByteEncoder {
public:
    void Counted(const CountedBytes& run);
    // The mode and, with colour management on, the intent and the source.
    void Colour(const SettingsContent& block);
    // The output kind and the printer's or the image files' fields.
    void Output(const SettingsContent& block);
    // Everything after the output profile.
    void Handling(const SettingsContent& block);
};

// Whether a block of this stamp carries the rotation, and the sharpen
// fields.
bool HasRotation(const SettingsContent& block);
bool HasSharpen(const SettingsContent& block);

std::vector<BYTE> EncodeSettingsBlock(const SettingsContent& block);

} // namespace settingswriter
