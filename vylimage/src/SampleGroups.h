// The groups drawn in design view in place of a caption's own: four groups
// of four, eight, six and two names, under "First Column" ... "Fourth
// Column" or "First Row" ... "Fourth Row".
#pragma once

#include "vylimage/src/NameCaptions.h"

namespace vylimage {

// Made on first use; they live until the library is unloaded.
const NameGroups& SampleColumns();
const NameGroups& SampleRows();

} // namespace vylimage
