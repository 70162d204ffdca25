// IImageEffectible: the ordered effects of the kinds that answer it. Every
// change marks the image modified; an index out of range is E_INVALIDARG
// with error information and changes nothing.
#include "platform/win32/hresult.h"
#include "vylimage/src/ImageBase.h"

namespace vylimage {

namespace {

// This source name is attached to the error information of every exception thrown in this file.
constexpr char kSource[] = "ImageBase";

} // namespace

// Runs one list operation through the image's Method wrapper. The operation reports in changed
// whether it touched the list, and returns an HRESULT. A failing HRESULT is thrown as an OLE
// exception.
template <class Operation>
HRESULT COztImageBase::XImageEffectible::Edit(Operation&& operation)
{
    COztImageBase& image = Image();
    return image.Method([&] {
        bool changed = false;
        const HRESULT hr = operation(image.effects_, changed);
        // The modified mark is set before a failure is thrown. So an operation that changed the
        // list and then failed still leaves the image marked modified.
        if (changed)
            image.SetModified(true);
        if (FAILED(hr))
            ThrowOleException(hr, kSource, __LINE__);
    });
}

HRESULT COztImageBase::XImageEffectible::Add(IImageEffect* effect)
{
    return Edit([&](oztImage::EffectList& list, bool& changed) { return list.Add(effect, changed); });
}

HRESULT COztImageBase::XImageEffectible::Insert(int index, IImageEffect* effect)
{
    return Edit([&](oztImage::EffectList& list, bool& changed) { return list.Insert(index, effect, changed); });
}

HRESULT COztImageBase::XImageEffectible::Remove(int index)
{
    return Edit([&](oztImage::EffectList& list, bool& changed) { return list.Remove(index, changed); });
}

HRESULT COztImageBase::XImageEffectible::Swap(int a, int b)
{
    return Edit([&](oztImage::EffectList& list, bool& changed) { return list.Swap(a, b, changed); });
}

HRESULT COztImageBase::XImageEffectible::Clear()
{
    return Edit([&](oztImage::EffectList& list, bool& changed) { return list.Clear(changed); });
}

HRESULT COztImageBase::XImageEffectible::MoveUp(int index)
{
    return Edit([&](oztImage::EffectList& list, bool& changed) { return list.MoveUp(index, changed); });
}

HRESULT COztImageBase::XImageEffectible::MoveDown(int index)
{
    return Edit([&](oztImage::EffectList& list, bool& changed) { return list.MoveDown(index, changed); });
}

HRESULT COztImageBase::XImageEffectible::MoveToFront(int index)
{
    return Edit([&](oztImage::EffectList& list, bool& changed) { return list.MoveToFront(index, changed); });
}

HRESULT COztImageBase::XImageEffectible::MoveTowardEnd(int index)
{
    return Edit([&](oztImage::EffectList& list, bool& changed) { return list.MoveTowardEnd(index, changed); });
}

HRESULT COztImageBase::XImageEffectible::GetCount(int* count)
{
    COztImageBase& image = Image();
    return image.Method([&] {
        // A null count pointer is thrown as E_POINTER before anything is read.
        if (!count)
            ThrowOleException(E_POINTER, kSource, __LINE__);
        *count = image.effects_.Count();
    });
}

HRESULT COztImageBase::XImageEffectible::GetItem(int index, IImageEffect** effect)
{
    // The out-pointer is cleared first, so any failure, including an index out of range, leaves
    // the caller with null.
    if (effect)
        *effect = nullptr;
    // Reading goes through Edit so that its failures get the same error handling. The changed flag
    // is left entirely to Item.
    return Edit([&](oztImage::EffectList& list, bool&) { return list.Item(index, effect); });
}

} // namespace vylimage
