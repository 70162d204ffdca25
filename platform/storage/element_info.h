// What a storage tells about one of its elements, and its STATSTG form.
#pragma once

#include <string>

#include "platform/com/stream.h"

namespace storage {

struct ElementInfo {
    std::u16string name;
    DWORD type = STGTY_STREAM;
    ULONGLONG size = 0;
    CLSID clsid{};
    FILETIME modified{};
};

// Fills a STATSTG; the name (unless STATFLAG_NONAME) is a copy in task
// memory that the caller frees. STG_E_INSUFFICIENTMEMORY when it cannot be
// made, with the STATSTG left empty.
HRESULT FillStatStg(const ElementInfo& element, DWORD mode, DWORD flags, STATSTG* stat);

// A class id as the 16 bytes the file keeps (the Windows memory layout:
// the first three fields little-endian, then the eight bytes), and back.
void ClassIdToBytes(const CLSID& clsid, unsigned char bytes[16]);
CLSID ClassIdFromBytes(const unsigned char bytes[16]);

} // namespace storage
