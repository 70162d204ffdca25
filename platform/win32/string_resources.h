// The program's string table: texts looked up by resource id. The module
// that owns the texts adds them once at start-up; LoadStringW reads them.
#pragma once

#include <span>

#include "platform/win32/types.h"

struct StringResource {
    UINT id;
    const char16_t* text;
};

namespace win32 {

// Adds texts to the table (a later text for an id replaces the earlier).
void AddStringResources(std::span<const StringResource> texts);

} // namespace win32

// Copies the text of id into buffer (at most bufferMax - 1 characters and a
// terminator) and returns the characters copied; 0 (last error
// ERROR_RESOURCE_NAME_NOT_FOUND) when the table has no such text. The
// instance is not used: there is one table per process.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
