// The application's profile: sections and entries under
// HKEY_CURRENT_USER\Software\<company>\<application>, by default
// Software\Kallowind\Rastelo. Numbers are REG_DWORD, texts REG_SZ, byte
// blocks REG_BINARY; a value of another type reads as absent.
#pragma once

#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

// The stored number, or defaultValue when the entry is absent.
UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue);
// The stored text, or defaultValue (empty when null) when absent.
CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr);
// True with the stored bytes; false with data emptied when absent.
BOOL GetProfileBinary(LPCWSTR section, LPCWSTR entry, std::vector<BYTE>& data);

BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value);
// A null value deletes the entry; a null entry deletes the (empty) section.
BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value);
BOOL WriteProfileBinary(LPCWSTR section, LPCWSTR entry, const BYTE* data, UINT bytes);

// The company key under Software, and the application key under it.
void SetRegistryKey(LPCWSTR company);
void SetProfileApplication(LPCWSTR application);
