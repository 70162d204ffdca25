// The ordered effect objects of an element (IImageEffectible): indexes are
// 0-based; an index out of range is E_INVALIDARG and changes nothing; null
// entries are kept.
#pragma once

#include <vector>

#include "oztImage/ImageEffect.h"
#include "platform/com/com_ptr.h"

namespace oztImage {

class EffectList {
public:
    using Entries = std::vector<ComPtr<IImageEffect>>;

    // Each operation answers S_OK or E_INVALIDARG and sets `changed` when
    // the list changed.
    HRESULT Add(IImageEffect* effect, bool& changed);
    HRESULT Insert(int index, IImageEffect* effect, bool& changed);
    HRESULT Remove(int index, bool& changed);
    HRESULT Swap(int a, int b, bool& changed);
    HRESULT Clear(bool& changed);
    HRESULT MoveUp(int index, bool& changed);
    HRESULT MoveDown(int index, bool& changed);
    HRESULT MoveToFront(int index, bool& changed);
    // Moves the entry to the end, the entries after it move up by one (the
    // last entry stays where it is and nothing changes).
    HRESULT MoveTowardEnd(int index, bool& changed);
    HRESULT Item(int index, IImageEffect** effect) const;

    int Count() const { return static_cast<int>(entries_.size()); }
    bool Empty() const { return entries_.empty(); }
    const Entries& All() const { return entries_; }
    void Replace(Entries entries) { entries_ = std::move(entries); }

private:
    bool Valid(int index) const { return index >= 0 && index < Count(); }

    Entries entries_;
};

} // namespace oztImage
