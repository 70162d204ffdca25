/*
 * Converts an ElementInfo into a STATSTG, and converts class ids to and from the 16 bytes the file
 * keeps.
 */
#include "platform/storage/element_info.h"

#include <algorithm>
#include <cstring>

namespace storage {

HRESULT FillStatStg(const ElementInfo& element, DWORD mode, DWORD flags, STATSTG* stat)
{
    if (!stat)
        return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    if (!(flags & STATFLAG_NONAME)) {
        auto* name = static_cast<OLECHAR*>(CoTaskMemAlloc((element.name.size() + 1) * sizeof(OLECHAR)));
        if (!name)
            return STG_E_INSUFFICIENTMEMORY;
        std::copy(element.name.begin(), element.name.end(), name);
        name[element.name.size()] = 0;
        stat->pwcsName = name;
    }
    stat->type = element.type;
    stat->cbSize.QuadPart = element.size;
    stat->mtime = element.modified;
    // The mode is not part of ElementInfo; each caller supplies its own, and the enumerator passes
    // 0.
    stat->grfMode = mode;
    stat->clsid = element.clsid;
    return S_OK;
}

void ClassIdToBytes(const CLSID& clsid, unsigned char bytes[16])
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(clsid.Data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) {
        bytes[4 + i] = static_cast<unsigned char>(clsid.Data2 >> (8 * i));
        bytes[6 + i] = static_cast<unsigned char>(clsid.Data3 >> (8 * i));
    }
    std::memcpy(bytes + 8, clsid.Data4, 8);
}

CLSID ClassIdFromBytes(const unsigned char bytes[16])
{
    CLSID clsid{};
    for (int i = 0; i < 4; ++i)
        clsid.Data1 |= DWORD(bytes[i]) << (8 * i);
    clsid.Data2 = static_cast<WORD>(bytes[4] | (bytes[5] << 8));
    clsid.Data3 = static_cast<WORD>(bytes[6] | (bytes[7] << 8));
    std::memcpy(clsid.Data4, bytes + 8, 8);
    return clsid;
}

} // namespace storage
