/*
 * Maps ProgIDs to class ids and back by reading the default value of the matching
 * HKEY_CLASSES_ROOT key, then parsing or formatting the GUID text.
 */
#include "platform/com/progid.h"

#include <cstring>
#include <string>

#include "platform/com/guid_text.h"
#include "platform/com/unknown.h"
#include "platform/registry/reg_key.h"
#include "platform/win32/error_codes.h"

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid)
{
    if (!progId || !clsid)
        return E_INVALIDARG;
    *clsid = CLSID_NULL;
    // For progId "My.Object" this opens "My.Object\CLSID"; an empty progId is refused before any
    // lookup.
    const std::u16string path = std::u16string(progId) + u"\\CLSID";
    CRegKey key;
    std::u16string text;
    if (!*progId || key.Open(HKEY_CLASSES_ROOT, path.c_str(), KEY_READ) != ERROR_SUCCESS ||
        key.QueryStringValue(nullptr, text) != ERROR_SUCCESS || !com::ParseGuid(text, *clsid))
        return CO_E_CLASSSTRING;
    return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId)
{
    if (!progId)
        return E_INVALIDARG;
    *progId = nullptr;
    const std::u16string path = u"CLSID\\" + com::GuidToString(clsid) + u"\\ProgID";
    CRegKey key;
    std::u16string text;
    // An empty default value counts as not registered, the same as a missing key.
    if (key.Open(HKEY_CLASSES_ROOT, path.c_str(), KEY_READ) != ERROR_SUCCESS ||
        key.QueryStringValue(nullptr, text) != ERROR_SUCCESS || text.empty())
        return REGDB_E_CLASSNOTREG;
    *progId = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (!*progId)
        return E_OUTOFMEMORY;
    // The copy includes the terminator; the caller frees the text with CoTaskMemFree.
    std::memcpy(*progId, text.c_str(), (text.size() + 1) * sizeof(OLECHAR));
    return S_OK;
}
