// BSTR: UTF-16 text preceded by its length in bytes (4 bytes) and followed by
// a zero character. The pointer addresses the first character.
#pragma once

#include "platform/win32/types.h"

using BSTR = OLECHAR*;

BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// length bytes, copied from data when given; an odd length keeps its last byte.
BSTR SysAllocStringByteLen(const char* data, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);
// Replaces *target by a new copy of text; false when memory runs out.
BOOL SysReAllocString(BSTR* target, const OLECHAR* text);
