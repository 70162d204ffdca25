// ProgIDs ("Kallowind.GridImage") and class ids, through the class
// registrations under HKEY_CLASSES_ROOT.
#pragma once

#include "platform/com/guid.h"

// HKEY_CLASSES_ROOT\<progid>\CLSID; CO_E_CLASSSTRING when absent or bad.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// HKEY_CLASSES_ROOT\CLSID\{...}\ProgID, in memory from CoTaskMemAlloc;
// REGDB_E_CLASSNOTREG when absent.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);
