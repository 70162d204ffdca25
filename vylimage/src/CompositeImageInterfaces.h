// The kind interfaces of the four composite placeholders. They have no
// methods of their own: a client asks for one to learn which placeholder
// an image is.
#pragma once

#include "platform/com/unknown.h"

// {ED234911-D90F-11D3-99FD-0080C8BAD7D8}
struct ICompositeBlocksAreaImage : IUnknown {
    static constexpr IID iid{0xED234911, 0xD90F, 0x11D3, {0x99, 0xFD, 0x00, 0x80, 0xC8, 0xBA, 0xD7, 0xD8}};

protected:
    ~ICompositeBlocksAreaImage() = default;
};

// {9A730361-A0CC-4442-B431-8C7E94B207B3}
struct ICompositeFeaturedImage : IUnknown {
    static constexpr IID iid{0x9A730361, 0xA0CC, 0x4442, {0xB4, 0x31, 0x8C, 0x7E, 0x94, 0xB2, 0x07, 0xB3}};

protected:
    ~ICompositeFeaturedImage() = default;
};

// {ED234921-D90F-11D3-99FD-0080C8BAD7D8}
struct ICompositeMainBlockImage : IUnknown {
    static constexpr IID iid{0xED234921, 0xD90F, 0x11D3, {0x99, 0xFD, 0x00, 0x80, 0xC8, 0xBA, 0xD7, 0xD8}};

protected:
    ~ICompositeMainBlockImage() = default;
};

// {ED234931-D90F-11D3-99FD-0080C8BAD7D8}
struct ICompositeUnfeaturedImage : IUnknown {
    static constexpr IID iid{0xED234931, 0xD90F, 0x11D3, {0x99, 0xFD, 0x00, 0x80, 0xC8, 0xBA, 0xD7, 0xD8}};

protected:
    ~ICompositeUnfeaturedImage() = default;
};
