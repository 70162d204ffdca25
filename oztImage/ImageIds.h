// The families of interface and class ids of the image objects. Most ids of
// one family share everything but their first group, so the declarations
// name only that group.
#pragma once

#include "platform/com/guid.h"

namespace oztImage {

// {xxxxxxxx-B6B2-11D0-B5D8-A0332E90214F}: images, display lists, collections.
constexpr GUID ImageFamilyId(DWORD first)
{
    return GUID{first, 0xB6B2, 0x11D0, {0xB5, 0xD8, 0xA0, 0x33, 0x2E, 0x90, 0x21, 0x4F}};
}

// {xxxxxxxx-E936-11D0-B5D8-A0332E90214F}: bitmaps and bitmap files.
constexpr GUID BitmapFamilyId(DWORD first)
{
    return GUID{first, 0xE936, 0x11D0, {0xB5, 0xD8, 0xA0, 0x33, 0x2E, 0x90, 0x21, 0x4F}};
}

// {xxxxxxxx-2A0A-11D3-BD11-00608C84C060}: the optional image operations.
constexpr GUID OperationFamilyId(DWORD first)
{
    return GUID{first, 0x2A0A, 0x11D3, {0xBD, 0x11, 0x00, 0x60, 0x8C, 0x84, 0xC0, 0x60}};
}

// {xxxxxxxx-171C-11D3-BD0F-0080C8E4AFC3}: look-up tables.
constexpr GUID LutFamilyId(DWORD first)
{
    return GUID{first, 0x171C, 0x11D3, {0xBD, 0x0F, 0x00, 0x80, 0xC8, 0xE4, 0xAF, 0xC3}};
}

} // namespace oztImage
