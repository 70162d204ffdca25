/*
 * Turns a _com_error into a source name and a description. It reads the source and description
 * from the error's IErrorInfo and looks the source up in HKEY_CLASSES_ROOT to get a registered
 * name. When no description is found, it falls back either to a "#{guid}#hr#" marker for
 * interface-specific codes or to the HRESULT's standard message.
 */
#include "Almek/ComErrorText.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/registry/registry.h"
#include "platform/win32/error_codes.h"

namespace {

// The default value of root\name as a string; empty when there is none.
CString DefaultValue(HKEY root, const CString& name)
{
    HKEY key = nullptr;
    // A key that cannot be opened gives an empty text, just like a key that has no value.
    if (RegOpenKeyExW(root, name, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return CString();
    // Starts with room for 255 wide characters; on ERROR_MORE_DATA the size holds the bytes
    // needed, and the query is repeated once at that size.
    std::vector<BYTE> buffer(255 * sizeof(WCHAR));
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(buffer.size());
    LONG status = RegQueryValueExW(key, nullptr, nullptr, &type, buffer.data(), &size);
    if (status == ERROR_MORE_DATA) {
        buffer.resize(size);
        status = RegQueryValueExW(key, nullptr, nullptr, &type, buffer.data(), &size);
    }
    RegCloseKey(key);
    // Only string-typed default values are taken; any other type gives an empty text.
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return CString();
    // The size is in bytes, so it is divided by the character size; a stored terminating NUL is
    // dropped.
    std::u16string text(size / sizeof(WCHAR), u'\0');
    std::copy_n(buffer.data(), text.size() * sizeof(WCHAR), reinterpret_cast<BYTE*>(text.data()));
    if (!text.empty() && text.back() == u'\0')
        text.pop_back();
    return CString(std::move(text));
}

// The getter is a member pointer, so one routine serves both GetSource and GetDescription. A
// failed call or a null BSTR gives an empty text, and the BSTR is freed after its characters are
// copied.
CString ReadText(IErrorInfo* info, HRESULT (IErrorInfo::*getter)(BSTR*))
{
    BSTR text = nullptr;
    if (FAILED((info->*getter)(&text)) || !text)
        return CString();
    CString result(text, static_cast<int>(SysStringLen(text)));
    SysFreeString(text);
    return result;
}

bool IsInterfaceFailureCode(HRESULT hr)
{
    const DWORD code = static_cast<DWORD>(hr);
    // Compared as unsigned, so the failure bit does not make the value negative.
    return code >= 0x80040200u && code <= 0x8004FFFFu;
}

} // namespace

std::pair<CString, CString> GetComErrorText(const _com_error& e)
{
    CString name, description;
    const auto info = ComPtr<IErrorInfo>::Adopt(e.ErrorInfo());
    GUID guid = GUID_NULL;
    // Without error information, the name stays empty and the GUID stays null.
    if (info) {
        const CString source = ReadText(info, &IErrorInfo::GetSource);
        // The source is looked up first as a key name directly under HKEY_CLASSES_ROOT, then under
        // CLSID, and is finally used as it stands.
        name = DefaultValue(HKEY_CLASSES_ROOT, source);
        if (name.IsEmpty() && !source.IsEmpty())
            name = DefaultValue(HKEY_CLASSES_ROOT, CString(u"CLSID\\") + source);
        if (name.IsEmpty())
            name = source;
        description = ReadText(info, &IErrorInfo::GetDescription);
        // A GUID that cannot be read is reset so the marker never shows stale data.
        if (FAILED(info->GetGUID(&guid)))
            guid = GUID_NULL;
    }
    if (description.IsEmpty()) {
        // For example, hr 0x80040201 ends the marker in "#80040201#", and codes outside the range
        // take e.ErrorMessage().
        if (IsInterfaceFailureCode(e.Error())) {
            description.Format(u"#{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}#%08X#", guid.Data1,
                               guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                               guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7],
                               static_cast<DWORD>(e.Error()));
        } else {
            description = e.ErrorMessage();
        }
    }
    return {name, description};
}
