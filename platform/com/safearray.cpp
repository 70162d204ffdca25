/*
 * Implements SAFEARRAY on the C heap. SafeArrayCreate allocates one block holding a hidden element
 * type, the descriptor and its bounds, plus a separate data block reached through pvData. FADF
 * flags chosen from the element type decide ownership, so Get, Put, Copy and Destroy duplicate or
 * free BSTRs, add or drop interface references, and copy or clear VARIANTs. Indices arrive
 * leftmost first and go through Bound to the reversed storage.
 */
#include "platform/com/safearray.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The element type is kept in front of the descriptor.
constexpr size_t kTypeSlot = 16;

// SAFEARRAY already holds one bound, so three dimensions need the descriptor plus two more
// SAFEARRAYBOUNDs; dims must be at least 1.
size_t DescriptorBytes(UINT dims) { return sizeof(SAFEARRAY) + (dims - 1) * sizeof(SAFEARRAYBOUND); }

VARTYPE& StoredType(SAFEARRAY* array)
{
    // Only arrays made by SafeArrayCreate have this slot, which sits kTypeSlot bytes before the
    // descriptor at the start of the allocated block.
    return *reinterpret_cast<VARTYPE*>(reinterpret_cast<char*>(array) - kTypeSlot);
}

// The bound of a dimension counted from 1 at the left.
SAFEARRAYBOUND& Bound(SAFEARRAY* array, UINT dim) { return array->rgsabound[array->cDims - dim]; }

bool TotalElements(const SAFEARRAY* array, size_t& total)
{
    // Any dimension of 0 elements makes the total 0. The check before each multiply returns false
    // instead of wrapping; bounds of 3 and 4 give 12.
    total = 1;
    for (UINT i = 0; i < array->cDims; ++i) {
        const size_t n = array->rgsabound[i].cElements;
        if (n != 0 && total > std::numeric_limits<size_t>::max() / n)
            return false;
        total *= n;
    }
    return true;
}

USHORT FeaturesOf(VARTYPE vt)
{
    // Every held type gets FADF_HAVEVARTYPE. The extra flag marks elements that own something, and
    // the release, get, put and copy code tests it to decide how to copy or free them.
    switch (vt) {
    case VT_BSTR: return FADF_BSTR | FADF_HAVEVARTYPE;
    case VT_UNKNOWN: return FADF_UNKNOWN | FADF_HAVEVARTYPE;
    case VT_DISPATCH: return FADF_DISPATCH | FADF_HAVEVARTYPE;
    case VT_VARIANT: return FADF_VARIANT | FADF_HAVEVARTYPE;
    default: return FADF_HAVEVARTYPE;
    }
}

void ReleaseElements(SAFEARRAY* array, size_t count)
{
    auto* data = static_cast<char*>(array->pvData);
    for (size_t i = 0; i < count; ++i) {
        void* element = data + i * array->cbElements;
        if (array->fFeatures & FADF_BSTR)
            SysFreeString(*static_cast<BSTR*>(element));
        else if (array->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
            if (auto* unknown = *static_cast<IUnknown**>(element))
                unknown->Release();
        } else if (array->fFeatures & FADF_VARIANT)
            VariantClear(static_cast<VARIANT*>(element));
    }
}

} // namespace

ULONG SafeArrayElementSize(VARTYPE vt)
{
    // Sizes of the types SafeArrayCreate accepts; a 0 here is what rejects any other VARTYPE.
    switch (vt) {
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_UI4:
    case VT_R4:
    case VT_ERROR:
    case VT_INT:
    case VT_UINT: return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_I8:
    case VT_UI8: return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH: return sizeof(void*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
    }
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds)
{
    const ULONG elementSize = SafeArrayElementSize(vt);
    // The 0xFFFF ceiling keeps dims within cDims, which is a USHORT.
    if (!bounds || dims == 0 || dims > 0xFFFF || elementSize == 0)
        return nullptr;
    // calloc zeroes the descriptor, so cLocks starts at 0 and pvData starts null.
    auto* block = static_cast<char*>(std::calloc(1, kTypeSlot + DescriptorBytes(dims)));
    if (!block)
        return nullptr;
    auto* array = reinterpret_cast<SAFEARRAY*>(block + kTypeSlot);
    StoredType(array) = vt;
    array->cDims = static_cast<USHORT>(dims);
    array->fFeatures = FeaturesOf(vt);
    array->cbElements = elementSize;
    // Bounds come in leftmost first and are stored rightmost first: with 3 dimensions, bounds[0]
    // lands in rgsabound[2].
    for (UINT d = 1; d <= dims; ++d)
        Bound(array, d) = bounds[d - 1];
    size_t total = 0;
    // Both the element count and the byte count are checked, so a huge product fails with null
    // instead of making a short allocation.
    if (!TotalElements(array, total) || total > std::numeric_limits<size_t>::max() / elementSize) {
        std::free(block);
        return nullptr;
    }
    // An array with an empty dimension keeps pvData null and has no data block.
    if (total) {
        array->pvData = std::calloc(total, elementSize);
        if (!array->pvData) {
            std::free(block);
            return nullptr;
        }
    }
    return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements)
{
    const SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (!array)
        return S_OK;
    // A locked or accessed array is refused and left intact.
    if (array->cLocks)
        return DISP_E_ARRAYISLOCKED;
    size_t total = 0;
    TotalElements(array, total);
    if (array->pvData) {
        ReleaseElements(array, total);
        std::free(array->pvData);
    }
    // The block began kTypeSlot bytes before the descriptor, so that is the address calloc
    // returned.
    std::free(reinterpret_cast<char*>(array) - kTypeSlot);
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    // The count stops at 0xFFFF with E_UNEXPECTED.
    if (array->cLocks == 0xFFFF)
        return E_UNEXPECTED;
    ++array->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    // Unlocking an unlocked array fails instead of wrapping below zero.
    if (array->cLocks == 0)
        return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data)
{
    if (!array || !data)
        return E_INVALIDARG;
    // Access holds a lock, so each call must be matched by SafeArrayUnaccessData before the array
    // can be destroyed; on failure *data is null.
    const HRESULT hr = SafeArrayLock(array);
    *data = SUCCEEDED(hr) ? array->pvData : nullptr;
    return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, const LONG* indices, void** element)
{
    if (!array || !indices || !element)
        return E_INVALIDARG;
    *element = nullptr;
    // Offsets run from the left. With leftmost bounds of 3 elements from 1 and 4 from 0, indices
    // {2, 3} give offset 1 + 3*3 = 10 elements.
    size_t offset = 0;
    size_t stride = 1;
    for (UINT d = 1; d <= array->cDims; ++d) {
        const SAFEARRAYBOUND& bound = Bound(array, d);
        // The index is worked in long long so one far below the lower bound cannot wrap into
        // range. An empty dimension rejects every index, so a null pvData is never offset.
        const long long relative = static_cast<long long>(indices[d - 1]) - bound.lLbound;
        if (relative < 0 || relative >= static_cast<long long>(bound.cElements))
            return DISP_E_BADINDEX;
        offset += static_cast<size_t>(relative) * stride;
        stride *= bound.cElements;
    }
    *element = static_cast<char*>(array->pvData) + offset * array->cbElements;
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value)
{
    void* element = nullptr;
    const HRESULT hr = SafeArrayPtrOfIndex(array, indices, &element);
    if (FAILED(hr))
        return hr;
    if (!value)
        return E_INVALIDARG;
    // The caller gets its own copy and must free or release it: a new BSTR of the same byte length
    // (null stays null), a VARIANT copy, or an interface with an added reference.
    if (array->fFeatures & FADF_BSTR) {
        BSTR source = *static_cast<BSTR*>(element);
        BSTR copy = source ? SysAllocStringByteLen(reinterpret_cast<const char*>(source), SysStringByteLen(source)) : nullptr;
        if (source && !copy)
            return E_OUTOFMEMORY;
        *static_cast<BSTR*>(value) = copy;
    } else if (array->fFeatures & FADF_VARIANT) {
        VariantInit(static_cast<VARIANT*>(value));
        return VariantCopy(static_cast<VARIANT*>(value), static_cast<VARIANT*>(element));
    } else {
        std::memcpy(value, element, array->cbElements);
        if (array->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH))
            if (auto* unknown = *static_cast<IUnknown**>(value))
                unknown->AddRef();
    }
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value)
{
    void* element = nullptr;
    const HRESULT hr = SafeArrayPtrOfIndex(array, indices, &element);
    if (FAILED(hr))
        return hr;
    // For BSTR and interface arrays, value is the BSTR or interface pointer itself; for other
    // types it points at a value of the element type.
    if (array->fFeatures & FADF_BSTR) {
        // A BSTR keeps its stored length, embedded zeros included.
        auto source = const_cast<BSTR>(static_cast<const OLECHAR*>(value));
        // The copy is made before the old string is freed, so a failed allocation leaves the
        // element unchanged.
        BSTR copy = source ? SysAllocStringByteLen(reinterpret_cast<const char*>(source), SysStringByteLen(source)) : nullptr;
        if (source && !copy)
            return E_OUTOFMEMORY;
        SysFreeString(*static_cast<BSTR*>(element));
        *static_cast<BSTR*>(element) = copy;
    } else if (array->fFeatures & FADF_VARIANT) {
        VARIANT copy;
        VariantInit(&copy);
        // Copying first means a failed copy leaves the old VARIANT in place; the cleared element
        // is then overwritten bitwise with the new one.
        const HRESULT copied = VariantCopy(&copy, static_cast<const VARIANT*>(value));
        if (FAILED(copied))
            return copied;
        VariantClear(static_cast<VARIANT*>(element));
        *static_cast<VARIANT*>(element) = copy;
    } else if (array->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        auto* incoming = const_cast<IUnknown*>(static_cast<const IUnknown*>(value));
        // AddRef comes before Release, which keeps the object alive when the same pointer is
        // stored again.
        if (incoming)
            incoming->AddRef();
        if (auto* old = *static_cast<IUnknown**>(element))
            old->Release();
        *static_cast<IUnknown**>(element) = incoming;
    } else {
        std::memcpy(element, value, array->cbElements);
    }
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array ? array->cDims : 0; }
UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array ? array->cbElements : 0; }

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    *bound = Bound(array, dim).lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    // The upper bound is lLbound + cElements - 1, worked in long long: 3 elements from 1 give 3,
    // and an empty dimension from 0 gives -1.
    const SAFEARRAYBOUND& b = Bound(array, dim);
    *bound = static_cast<LONG>(static_cast<long long>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt)
{
    if (!array || !vt)
        return E_INVALIDARG;
    *vt = StoredType(array);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy)
{
    if (!copy)
        return E_INVALIDARG;
    *copy = nullptr;
    // A null source succeeds with a null copy.
    if (!source)
        return S_OK;
    std::vector<SAFEARRAYBOUND> bounds(source->cDims);
    // Bound reads back leftmost first, the order SafeArrayCreate expects, so the copy keeps the
    // same shape and element type but starts unlocked.
    for (UINT d = 1; d <= source->cDims; ++d)
        bounds[d - 1] = Bound(source, d);
    SAFEARRAY* result = SafeArrayCreate(StoredType(source), source->cDims, bounds.data());
    if (!result)
        return E_OUTOFMEMORY;
    size_t total = 0;
    TotalElements(source, total);
    auto* from = static_cast<char*>(source->pvData);
    auto* to = static_cast<char*>(result->pvData);
    // Elements are copied deeply as in SafeArrayGetElement. On any failure the partial copy is
    // destroyed and *copy stays null.
    for (size_t i = 0; i < total; ++i) {
        void* src = from + i * source->cbElements;
        void* dst = to + i * source->cbElements;
        if (source->fFeatures & FADF_BSTR) {
            BSTR s = *static_cast<BSTR*>(src);
            if (s && !(*static_cast<BSTR*>(dst) = SysAllocStringByteLen(reinterpret_cast<const char*>(s), SysStringByteLen(s)))) {
                SafeArrayDestroy(result);
                return E_OUTOFMEMORY;
            }
        } else if (source->fFeatures & FADF_VARIANT) {
            const HRESULT hr = VariantCopy(static_cast<VARIANT*>(dst), static_cast<VARIANT*>(src));
            if (FAILED(hr)) {
                SafeArrayDestroy(result);
                return hr;
            }
        } else {
            std::memcpy(dst, src, source->cbElements);
            if (source->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH))
                if (auto* unknown = *static_cast<IUnknown**>(dst))
                    unknown->AddRef();
        }
    }
    *copy = result;
    return S_OK;
}
