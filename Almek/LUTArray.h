// The byte table behind a LUT VARIANT: a two-dimensional VT_UI1 SAFEARRAY,
// input levels in the first dimension and channels in the second, so each
// channel's levels lie together in memory.
#pragma once

#include <memory>

#include "platform/com/safearray.h"

namespace ozt::lut {

struct SafeArrayDestroyer {
    void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using SafeArrayPtr = std::unique_ptr<SAFEARRAY, SafeArrayDestroyer>;

// The array a VARIANT holds, following a VT_BYREF array through its
// pointer; null when it holds no array.
SAFEARRAY* ArrayOf(const VARIANT& value);

struct Shape {
    ULONG levels = 0;
    ULONG channels = 0;
    friend bool operator==(const Shape&, const Shape&) = default;
};

// True, with its shape, for a two-dimensional array of one-byte elements
// whose channel bounds are 0..2, 0..3, 2..3 or 2..4.
bool GetTableShape(SAFEARRAY* array, Shape& shape);

// Keeps an array locked, so its data pointer stays valid, for a scope.
class ArrayLock {
public:
    explicit ArrayLock(SAFEARRAY* array);
    ~ArrayLock();
    ArrayLock(const ArrayLock&) = delete;
    ArrayLock& operator=(const ArrayLock&) = delete;

    HRESULT Result() const { return result_; }
    bool Locked() const { return SUCCEEDED(result_); }

private:
    SAFEARRAY* array_;
    HRESULT result_;
};

} // namespace ozt::lut
