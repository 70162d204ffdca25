/*
 * Implements IEnumSTATSTG over an element list shared read-only through a shared_ptr, with a
 * cursor of its own. Clones share the same list and start at the current cursor. Next turns
 * elements into STATSTG records through FillStatStg.
 */
#include "platform/storage/element_enumerator.h"

#include <algorithm>
#include <new>

#include "platform/storage/storage_error.h"

namespace storage {

HRESULT ElementEnumerator::Next(ULONG count, STATSTG* elements, ULONG* fetched)
{
    if (fetched)
        *fetched = 0;
    // COM lets fetched be null only when one element is asked for.
    if (!elements || (count != 1 && !fetched))
        return STG_E_INVALIDPARAMETER;
    ULONG given = 0;
    while (given < count && position_ < elements_->size()) {
        const HRESULT hr = FillStatStg((*elements_)[position_], 0, STATFLAG_DEFAULT, &elements[given]);
        // If the third of three fails, the two names already handed out are freed and position_
        // goes back by 2. The next call then returns those elements again.
        if (FAILED(hr)) {
            // Hand out all or nothing of this call.
            for (ULONG i = 0; i < given; ++i) {
                CoTaskMemFree(elements[i].pwcsName);
                elements[i].pwcsName = nullptr;
            }
            position_ -= given;
            return hr;
        }
        ++given;
        ++position_;
    }
    if (fetched)
        *fetched = given;
    // Fewer than asked for, including none at the end, gives S_FALSE.
    return given == count ? S_OK : S_FALSE;
}

HRESULT ElementEnumerator::Skip(ULONG count)
{
    const size_t left = elements_->size() - position_;
    const size_t skipped = std::min<size_t>(count, left);
    position_ += skipped;
    // Skipping past the end stops at the end and reports S_FALSE.
    return skipped == count ? S_OK : S_FALSE;
}

HRESULT ElementEnumerator::Reset()
{
    position_ = 0;
    return S_OK;
}

HRESULT ElementEnumerator::Clone(IEnumSTATSTG** clone)
{
    if (!clone)
        return STG_E_INVALIDPOINTER;
    *clone = new (std::nothrow) ElementEnumerator(elements_, position_);
    return *clone ? S_OK : STG_E_INSUFFICIENTMEMORY;
}

HRESULT CreateElementEnumerator(ElementEnumerator::Elements elements, IEnumSTATSTG** result)
{
    if (!result)
        return STG_E_INVALIDPOINTER;
    *result = nullptr;
    // Either allocation can throw, and the throw is turned into an HRESULT so no exception escapes
    // to a COM caller.
    try {
        auto shared = std::make_shared<const ElementEnumerator::Elements>(std::move(elements));
        *result = new ElementEnumerator(std::move(shared));
        return S_OK;
    } catch (...) {
        return CurrentExceptionResult();
    }
}

} // namespace storage
