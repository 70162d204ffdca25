// Cancelling the print-server calls of a program that is being stopped. A
// call waits for its server up to its time-out (seconds); a stop request
// that comes meanwhile must not wait that long, nor for each call the
// program's end still makes (closing its session). After CancelCalls the
// waits of this process's calls (not those of a server it runs) that are
// under way end at once, and those that begin later end at most
// kCallTimeAfterCancel after the cancel: time enough for a server that
// answers to take a goodbye, none for one that holds its answers. A call
// cut short fails with RPC_S_CALL_CANCELLED.
#pragma once

#include <chrono>

#include "platform/rpc/socket_stream.h"

namespace rpc {

inline constexpr std::chrono::milliseconds kCallTimeAfterCancel{2000};

// Safe in a signal handler.
void CancelCalls() noexcept;
// Whether CancelCalls was called (and not taken back).
bool CallsCancelled() noexcept;
// Takes an earlier CancelCalls back (a test that goes on calling).
void ResumeCalls();

// For the transport's waits: a descriptor that becomes readable at the
// cancel (-1 when none could be made), and the latest deadline a wait may
// have once calls are cancelled.
int CancelDescriptor();
Deadline CancelledDeadline() noexcept;

} // namespace rpc
