/*
 * Implements the display list's COM methods over a vector of ComPtr items. Add appends the item,
 * and the vector holds a reference to it. GetCount reports the size. GetItem converts a VARIANT
 * index to a 32-bit integer and hands out the item with a reference added for the caller.
 */
#include "imagecore/DisplayList.h"

#include <new>

#include "platform/com/variant_change.h"

namespace imagecore {

HRESULT DisplayList::CreateObject(REFIID riid, void** object)
{
    // A constructor that cannot allocate what it needs throws.
    try {
        return CreateInstance(riid, object);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT DisplayList::GetCount(LONG* count)
{
    if (!count)
        return E_POINTER;
    *count = static_cast<LONG>(items_.size());
    return S_OK;
}

HRESULT DisplayList::Add(IRenderItem* item)
{
    if (!item)
        return E_POINTER;
    try {
        items_.emplace_back(item);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT DisplayList::GetItem(VARIANT index, IUnknown** item)
{
    if (!item)
        return E_POINTER;
    *item = nullptr;
    VARIANT number;
    VariantInit(&number);
    // Any index type that converts to VT_I4 is accepted, for example a VT_I2 of 3.
    const HRESULT hr = VariantChangeType(&number, &index, 0, VT_I4);
    if (FAILED(hr))
        return hr == DISP_E_OVERFLOW ? DISP_E_BADINDEX : hr;
    // Negative values are rejected before the cast to size_t, where -1 would become a huge index.
    if (number.lVal < 0 || static_cast<std::size_t>(number.lVal) >= items_.size())
        return DISP_E_BADINDEX;
    *item = items_[static_cast<std::size_t>(number.lVal)].Get();
    (*item)->AddRef();
    return S_OK;
}

} // namespace imagecore
