// What the spooler does with a DEVMODE it is handed, shared by the targets
// that receive one.
#pragma once

#include "platform/spool/devmode.h"

namespace fuzz {

// Merges the block with the defaults of each printer a first run installs;
// a merge taken must give a whole block that the driver reads back.
void MergeWithEveryPrinter(const DEVMODEW& mode);

} // namespace fuzz
