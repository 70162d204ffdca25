/*
 * Keeps an element's effects as a vector of ComPtr entries and edits it in place. Every editing
 * method checks its indexes through Valid before touching the vector. Each sets `changed` only to
 * true and never back to false, so a caller starts it false and can check it once after several
 * operations.
 */
#include "oztImage/EffectList.h"

#include <algorithm>

#include "platform/win32/hresult.h"

namespace oztImage {

HRESULT EffectList::Add(IImageEffect* effect, bool& changed)
{
    entries_.emplace_back(effect);
    changed = true;
    return S_OK;
}

HRESULT EffectList::Insert(int index, IImageEffect* effect, bool& changed)
{
    // Index Count() is rejected, so appending goes through Add.
    if (!Valid(index))
        return E_INVALIDARG;
    entries_.insert(entries_.begin() + index, ComPtr<IImageEffect>(effect));
    changed = true;
    return S_OK;
}

HRESULT EffectList::Remove(int index, bool& changed)
{
    if (!Valid(index))
        return E_INVALIDARG;
    entries_.erase(entries_.begin() + index);
    changed = true;
    return S_OK;
}

HRESULT EffectList::Swap(int a, int b, bool& changed)
{
    if (!Valid(a) || !Valid(b))
        return E_INVALIDARG;
    // Swapping an entry with itself answers S_OK and leaves `changed` as it was.
    if (a != b) {
        entries_[static_cast<std::size_t>(a)].Swap(entries_[static_cast<std::size_t>(b)]);
        changed = true;
    }
    return S_OK;
}

HRESULT EffectList::Clear(bool& changed)
{
    if (!entries_.empty()) {
        entries_.clear();
        changed = true;
    }
    return S_OK;
}

HRESULT EffectList::MoveUp(int index, bool& changed)
{
    if (index < 1 || !Valid(index))
        return E_INVALIDARG;
    return Swap(index - 1, index, changed);
}

HRESULT EffectList::MoveDown(int index, bool& changed)
{
    // Valid(index) is checked first, so index + 1 cannot overflow.
    if (!Valid(index) || !Valid(index + 1))
        return E_INVALIDARG;
    return Swap(index, index + 1, changed);
}

HRESULT EffectList::MoveToFront(int index, bool& changed)
{
    if (index < 1 || !Valid(index))
        return E_INVALIDARG;
    // Rotating [0, index + 1) brings the entry to the front and moves those before it back one:
    // [A, B, C] at index 2 gives [C, A, B].
    std::rotate(entries_.begin(), entries_.begin() + index, entries_.begin() + index + 1);
    changed = true;
    return S_OK;
}

HRESULT EffectList::MoveTowardEnd(int index, bool& changed)
{
    if (index < 1 || !Valid(index))
        return E_INVALIDARG;
    if (index == Count() - 1)
        return S_OK;
    // Example: [A, B, C, D] at index 1 gives [A, C, D, B].
    std::rotate(entries_.begin() + index, entries_.begin() + index + 1, entries_.end());
    changed = true;
    return S_OK;
}

HRESULT EffectList::Item(int index, IImageEffect** effect) const
{
    if (!effect)
        return E_POINTER;
    *effect = nullptr;
    // The out pointer is already null here, so a caller sees null on E_INVALIDARG; a null entry
    // gives S_OK with null.
    if (!Valid(index))
        return E_INVALIDARG;
    *effect = entries_[static_cast<std::size_t>(index)].Get();
    if (*effect)
        (*effect)->AddRef();
    return S_OK;
}

} // namespace oztImage
