// Cancelling the print-server calls of a program that is being stopped. A
// call waits for its server up to its time-out (seconds); a stop request
// that comes meanwhile must not wait that long, nor for each call the
// program's end still makes (closing its session). After CancelCalls the
// calls of this process (not those of a server it runs) that are under way
// end at once, at whatever wait they are or come to, and those that begin
// later end at most kCallTimeAfterCancel after the cancel: time enough for
// a server that answers to take a goodbye, none for one that holds its
// answers. A call cut short fails with RPC_S_CALL_CANCELLED.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/rpc/socket_stream.h"

namespace rpc {

inline constexpr std::chrono::milliseconds kCallTimeAfterCancel{2000};

// Safe in a signal handler.
void CancelCalls() noexcept;
// Whether CancelCalls was called (and not taken back).
bool CallsCancelled() noexcept;
// Takes an earlier CancelCalls back (a test that goes on calling).
void ResumeCalls();

// One call of this thread, from its start to its end: a cancel that comes
// while it is under way ends it, also between its waits (after its request
// went out, before it waits for the answer). Calls of a thread nest into
// the outermost; the transport's waits outside a call are each one of
// their own.
class CallUnderWay {
public:
    CallUnderWay() noexcept;
    ~CallUnderWay();
    CallUnderWay(const CallUnderWay&) = delete;
    CallUnderWay& operator=(const CallUnderWay&) = delete;

private:
    bool outermost_;
};

// Where calls being cancelled leaves this thread's call (outside a call,
// any cancel is one it meets under way).
enum class CallCancel {
    None,      // calls are not cancelled
    Before,    // cancelled before the call began: it has the grace
    UnderWay,  // cancelled while it was under way: it ends at once
};
CallCancel CancelOfThisCall() noexcept;

// For the transport's waits: a descriptor that becomes readable at the
// cancel (-1 when none could be made), and the latest deadline a wait may
// have once calls are cancelled.
int CancelDescriptor();
Deadline CancelledDeadline() noexcept;

} // namespace rpc
