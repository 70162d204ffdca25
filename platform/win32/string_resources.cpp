/*
 * Keeps one process-wide map from resource id to UTF-16 text, guarded by a mutex.
 * AddStringResources fills or overwrites entries, and LoadStringW copies one entry out, cut to fit
 * the caller's buffer.
 */
#include "platform/win32/string_resources.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

namespace {

struct StringTable {
    std::mutex mutex;
    std::map<UINT, std::u16string> texts;
};

StringTable& Table()
{
    static StringTable table;
    return table;
}

} // namespace

namespace win32 {

void AddStringResources(std::span<const StringResource> texts)
{
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    for (const auto& text : texts)
        table.texts[text.id] = text.text ? text.text : u"";
}

} // namespace win32

int LoadStringW(HINSTANCE /*instance*/, UINT id, LPWSTR buffer, int bufferMax)
{
    if (!buffer || bufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.texts.find(id);
    if (it == table.texts.end()) {
        buffer[0] = 0;
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // Copies at most bufferMax - 1 characters: a 10-character text with bufferMax 4 copies 3
    // characters plus a terminator and returns 3.
    const size_t count = std::min(it->second.size(), static_cast<size_t>(bufferMax - 1));
    std::copy_n(it->second.begin(), count, buffer);
    buffer[count] = 0;
    return static_cast<int>(count);
}
