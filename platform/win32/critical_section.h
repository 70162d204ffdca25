// Critical sections: recursive locks owned by one thread at a time, as the
// station guards its shared data with them.
#pragma once

#include <mutex>

#include "platform/win32/types.h"

struct CRITICAL_SECTION {
    std::recursive_mutex mutex;
};

// The lock is ready when the structure is constructed; these exist for
// callers written against the Win32 calls.
void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);

namespace win32 {

// Holds a critical section for the life of the object.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CRITICAL_SECTION& section) : section_(section) { EnterCriticalSection(&section_); }
    ~CriticalSectionLock() { LeaveCriticalSection(&section_); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CRITICAL_SECTION& section_;
};

} // namespace win32
