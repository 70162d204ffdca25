// GUIDs as text: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/guid.h"

// Writes the braced text with its terminator; returns the characters written
// including the terminator (39), or 0 when max is too small.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int max);
// The braced text in memory from CoTaskMemAlloc.
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
HRESULT StringFromIID(REFIID iid, LPOLESTR* text);

// A braced class id text, or (a text not starting with "{") a ProgID looked
// up in the registry. CO_E_CLASSSTRING when neither gives a class id.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
// A braced interface id text only; E_INVALIDARG otherwise.
HRESULT IIDFromString(LPCOLESTR text, IID* iid);

namespace com {

std::u16string GuidToString(REFGUID guid);
// Parses the braced form (hex digits in either case); false otherwise.
bool ParseGuid(std::u16string_view text, GUID& guid);

} // namespace com
