// How long a test waits for what it expects to happen. Only a test that is
// failing anyway ever waits this long, so it lies far beyond what a
// sanitizer build takes beside busy processes; the test entries' time-outs
// leave room for it.
#pragma once

#include <chrono>
#include <cstdint>

inline constexpr std::chrono::seconds kGuard{300};
// The same in milliseconds, for Win32 waits and RPC time-outs.
inline constexpr std::uint32_t kGuardMs = 300000;
