// The text of a COM error, for messages and error texts.
#pragma once

#include <utility>

#include "platform/com/com_error.h"
#include "platform/mfc/cstring.h"

// (source, description). The source is the error information's source
// named by its registration (the default value of HKEY_CLASSES_ROOT\<source>
// or of HKEY_CLASSES_ROOT\CLSID\<source>), else the source text itself.
// Without a description: for an interface-specific code from 0x80040200 up
// "#{<guid>}#<hr>#" (the error information's GUID), else the standard
// message of the HRESULT.
std::pair<CString, CString> GetComErrorText(const _com_error& e);
