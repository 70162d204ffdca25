// IImageEffectible: the ordered list of effect objects of an image. Indexes
// are signed 32-bit and 0-based; an index out of range gives E_INVALIDARG;
// every change marks the image modified.
#pragma once

#include "platform/com/unknown.h"

struct IImageEffect;

// {9442E5F2-35E9-11D4-921C-0080C8D812CE}
struct IImageEffectible : IUnknown {
    static constexpr IID iid{0x9442E5F2, 0x35E9, 0x11D4, {0x92, 0x1C, 0x00, 0x80, 0xC8, 0xD8, 0x12, 0xCE}};

    // 3: appends the effect; a null entry is kept as null.
    STDMETHOD(Add)(IImageEffect* effect) = 0;
    // 4: inserts before the entry at index (0 <= index < count).
    STDMETHOD(Insert)(int index, IImageEffect* effect) = 0;
    STDMETHOD(Remove)(int index) = 0;
    // 6: a == b changes nothing and leaves the modified flag alone.
    STDMETHOD(Swap)(int a, int b) = 0;
    // 7: an empty list is left alone (not marked modified).
    STDMETHOD(Clear)() = 0;
    // 8: with its predecessor (1 <= index < count).
    STDMETHOD(MoveUp)(int index) = 0;
    // 9: with its successor (0 <= index, index + 1 < count).
    STDMETHOD(MoveDown)(int index) = 0;
    // 10: to the front (1 <= index < count).
    STDMETHOD(MoveToFront)(int index) = 0;
    // 11: to the end (1 <= index < count).
    STDMETHOD(MoveTowardEnd)(int index) = 0;
    STDMETHOD(GetCount)(int* count) = 0;
    // 13: the entry with a reference added.
    STDMETHOD(GetItem)(int index, IImageEffect** effect) = 0;

protected:
    ~IImageEffectible() = default;
};

inline constexpr IID IID_IImageEffectible = IImageEffectible::iid;
