// The text under which an image's effects travel in its stream: one entry
// per effect, joined by ";", each the effect's class id (36 upper-case
// hexadecimal characters with hyphens, no braces), ":" and its settings.
#pragma once

#include <string>
#include <string_view>

#include "oztImage/EffectList.h"

namespace vylimage {

// The text of the effects, in list order. Raises COztOleException with
// E_POINTER for a null entry, with the effect's own failure when it cannot
// give its class id or settings, and with E_INVALIDARG for settings that
// would not come back the same (holding ";" or beginning with ":").
std::u16string ComposeEffectsText(const oztImage::EffectList::Entries& effects);

// The effects a text names. Each entry's class is created in this process
// only, asked for IImageEffect before it is run, then given its settings;
// an entry with an empty class id, a class id that does not parse, or an
// object that cannot be made, is not an effect or refuses its settings, is
// left out.
oztImage::EffectList::Entries CreateEffects(std::u16string_view text);

} // namespace vylimage
