// The entries of one folder search, one at a time, with the search closed
// when the object goes.
#pragma once

#include <string>

#include "platform/win32/find_file.h"

namespace win32 {

class FolderSearch {
public:
    // pattern: as FindFirstFileW takes it ("folder/@*.kpj").
    explicit FolderSearch(LPCWSTR pattern) : m_pattern(pattern) {}
    ~FolderSearch()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            FindClose(m_handle);
    }
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    // The next entry; false after the last.
    bool Next(WIN32_FIND_DATAW& data)
    {
        if (!m_started) {
            m_started = true;
            m_handle = FindFirstFileW(m_pattern.c_str(), &data);
            return m_handle != INVALID_HANDLE_VALUE;
        }
        return m_handle != INVALID_HANDLE_VALUE && FindNextFileW(m_handle, &data);
    }

private:
    std::u16string m_pattern;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    bool m_started = false;
};

} // namespace win32
