// The check word of a job header: it ties the job value to the job id, so
// that a header whose identity was damaged is not taken for a job.
#pragma once

#include <array>

#include "platform/win32/types.h"

// The low 16 bits of (the sum of the id's eight little-endian words) XOR
// value XOR (value >> 16).
WORD JobCheckWord(const std::array<BYTE, 16>& jobId, DWORD jobValue);
