// The archive's values as job files and settings blocks carry them:
// counted strings, VARIANTs and SAFEARRAYs, in the order the input's own
// bytes choose, until the input ends or a value is refused. Each value read
// is then used as the station uses such values: every element of an array
// reached by its bounds, copied, and scalars turned into text.
#include <exception>
#include <vector>

#include "Almek/Archive.h"
#include "FuzzEnvironment.h"
#include "platform/com/safearray.h"
#include "platform/com/variant_change.h"
#include "platform/com/variant_t.h"

namespace fuzz {

namespace {

volatile BYTE gSink;

void UseArray(SAFEARRAY* array)
{
    const UINT dims = SafeArrayGetDim(array);
    std::vector<LONG> first(dims), last(dims);
    for (UINT d = 0; d < dims; ++d) {
        if (FAILED(SafeArrayGetLBound(array, d + 1, &first[d])) || FAILED(SafeArrayGetUBound(array, d + 1, &last[d])))
            Fail("the bounds of an array read cannot be asked for");
        if (static_cast<LONGLONG>(last[d]) < first[d])
            return; // an empty dimension: no element to reach
    }
    void* element = nullptr;
    if (FAILED(SafeArrayPtrOfIndex(array, first.data(), &element)) ||
        FAILED(SafeArrayPtrOfIndex(array, last.data(), &element)))
        Fail("an array read cannot reach its first or last element");

    void* data = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(array, &data)) && data) {
        size_t count = 1;
        for (UINT d = 0; d < dims; ++d)
            count *= static_cast<size_t>(static_cast<LONGLONG>(last[d]) - first[d] + 1);
        const size_t bytes = count * SafeArrayGetElemsize(array);
        BYTE sum = 0;
        for (size_t i = 0; i < bytes; ++i)
            sum ^= static_cast<const BYTE*>(data)[i];
        gSink = sum;
        SafeArrayUnaccessData(array);
    }
    SAFEARRAY* copy = nullptr;
    if (SUCCEEDED(SafeArrayCopy(array, &copy)))
        SafeArrayDestroy(copy);
}

void UseVariant(const VARIANT& value)
{
    if (value.vt & VT_ARRAY) {
        UseArray(value.parray);
        return;
    }
    _variant_t text;
    VariantChangeType(&text, &value, 0, VT_BSTR);
}

void ReadOne(Archive& archive)
{
    BYTE kind = 0;
    archive >> kind;
    switch (kind % 4) {
    case 0: {
        CString text;
        archive >> text;
        break;
    }
    case 1: {
        _variant_t value;
        archive >> static_cast<VARIANT&>(value);
        UseVariant(value);
        break;
    }
    case 2: {
        struct Owned {
            SAFEARRAY* array;
            ~Owned() { SafeArrayDestroy(array); }
        } owned{archive.ReadSafeArray()};
        UseArray(owned.array);
        break;
    }
    default: archive.ReadCount(); break;
    }
}

} // namespace

void ArchiveValues(Input input)
{
    ArchiveMemory archive(input.data(), static_cast<DWORD>(input.size()));
    try {
        for (;;)
            ReadOne(archive);
    } catch (const std::exception&) {
        // The end of the input, or a value refused.
    }
}

} // namespace fuzz
