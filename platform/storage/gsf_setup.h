// One-time preparation of libgsf for this process.
#pragma once

namespace storage {

// Initialises libgsf once, and keeps its compound-file code from printing
// warnings about damaged files: those files are refused with a code instead.
void EnsureGsf();

} // namespace storage
