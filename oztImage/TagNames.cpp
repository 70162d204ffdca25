/*
 * Implements an IEnumString over a shared, read-only snapshot of tag names.
 * CreateTagNameEnumerator moves the names into a shared_ptr. Each clone shares that snapshot but
 * keeps its own position, so clones advance independently. Next hands out copies from the chosen
 * allocator, which then belong to the caller.
 */
#include "oztImage/TagNames.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/com/object.h"

namespace oztImage {

namespace {

using Names = std::vector<std::u16string>;

class TagNameEnumerator final : public com::Object<TagNameEnumerator, IEnumString> {
public:
    TagNameEnumerator(std::shared_ptr<const Names> names, std::size_t position, TagNameAllocator allocate)
        : names_(std::move(names)), position_(position), allocate_(allocate)
    {
    }

    STDMETHOD(Next)(ULONG count, LPOLESTR* texts, ULONG* fetched) override
    {
        if (fetched)
            *fetched = 0;
        // A null array is accepted only when zero names are asked for.
        if (count > 0 && !texts)
            return E_POINTER;
        ULONG n = 0;
        while (n < count && position_ + n < names_->size()) {
            const std::u16string& name = (*names_)[position_ + n];
            // Includes the terminator: a 3-character name copies 8 bytes.
            const SIZE_T bytes = (name.size() + 1) * sizeof(char16_t);
            auto* copy = static_cast<LPOLESTR>(allocate_(bytes));
            // The copies already made in this call are freed and the position is left as it was,
            // so a retry starts at the same name.
            if (!copy) {
                for (ULONG i = 0; i < n; ++i) {
                    CoTaskMemFree(texts[i]);
                    texts[i] = nullptr;
                }
                return E_OUTOFMEMORY;
            }
            std::memcpy(copy, name.c_str(), bytes);
            texts[n++] = copy;
        }
        position_ += n;
        if (fetched)
            *fetched = n;
        // Asking for 5 with 3 left returns 3 names, sets fetched to 3 and answers S_FALSE.
        return n == count ? S_OK : S_FALSE;
    }

    STDMETHOD(Skip)(ULONG count) override
    {
        // Cannot underflow: position_ only grows by amounts clamped to the names left.
        const std::size_t left = names_->size() - position_;
        // Skipping past the end leaves the enumerator at the end and answers S_FALSE.
        position_ += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }

    STDMETHOD(Reset)() override
    {
        position_ = 0;
        return S_OK;
    }

    STDMETHOD(Clone)(IEnumString** clone) override
    {
        if (!clone)
            return E_POINTER;
        *clone = new (std::nothrow) TagNameEnumerator(names_, position_, allocate_);
        // The clone starts from this enumerator's current position.
        return *clone ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::shared_ptr<const Names> names_;
    std::size_t position_;
    TagNameAllocator allocate_;
};

} // namespace

HRESULT CreateTagNameEnumerator(std::vector<std::u16string> names, IEnumString** enumerator,
                                TagNameAllocator allocate)
{
    if (!enumerator)
        return E_POINTER;
    *enumerator = nullptr;
    try {
        auto shared = std::make_shared<const Names>(std::move(names));
        *enumerator = new TagNameEnumerator(std::move(shared), 0, allocate ? allocate : CoTaskMemAlloc);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

} // namespace oztImage
