// The header of a 24-bit, uncompressed device-independent bitmap: bottom-up
// for a positive height, top-down for a negative one.
#pragma once

#include "platform/gdi/types.h"

inline BITMAPINFO Rgb24Info(LONG width, LONG height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}
