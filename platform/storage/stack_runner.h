// Runs a call on a thread of its own with a stack of a chosen size, for
// library code whose recursion depth follows its input.
#pragma once

#include <cstddef>
#include <functional>

namespace storage {

// Runs work to its end on a new thread with at least stackBytes of stack
// and waits for it. False, without running it, when no such thread can be
// made. work must not throw.
bool RunWithStack(size_t stackBytes, const std::function<void()>& work);

} // namespace storage
