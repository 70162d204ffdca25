// An IEnumXxx over a fixed list of items taken when it was made; clones
// share the list. Traits supply the copy handed to the caller:
//   static Out Copy(const Item&)  (with the reference the caller releases)
#pragma once

#include <memory>
#include <vector>

#include "platform/com/object.h"

namespace com {

template <class Interface, class Item, class Out, class Traits>
class SnapshotEnumerator : public Object<SnapshotEnumerator<Interface, Item, Out, Traits>, Interface> {
public:
    using Items = std::vector<Item>;

    explicit SnapshotEnumerator(std::shared_ptr<const Items> items, size_t position = 0)
        : items_(std::move(items)), position_(position)
    {
    }

    STDMETHOD(Next)(ULONG count, Out* out, ULONG* fetched) override
    {
        if (!out || (count != 1 && !fetched))
            return E_POINTER;
        ULONG n = 0;
        while (n < count && position_ < items_->size())
            out[n++] = Traits::Copy((*items_)[position_++]);
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }

    STDMETHOD(Skip)(ULONG count) override
    {
        const size_t left = items_->size() - position_;
        position_ += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }

    STDMETHOD(Reset)() override
    {
        position_ = 0;
        return S_OK;
    }

    STDMETHOD(Clone)(Interface** clone) override
    {
        if (!clone)
            return E_POINTER;
        *clone = new (std::nothrow) SnapshotEnumerator(items_, position_);
        return *clone ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::shared_ptr<const Items> items_;
    size_t position_;
};

} // namespace com
