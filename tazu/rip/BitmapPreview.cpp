#include "tazu/rip/BitmapPreview.h"

#include <algorithm>
#include <cmath>

#include "oztImage/Bitmap.h"
#include "platform/com/com_error.h"

bool ShrinkBitmap(IBitmap* bitmap, DWORD budget)
{
    if (!bitmap || budget == 0)
        return false;
    LONG width = 0;
    LONG height = 0;
    com::Check(bitmap->GetWidth(&width));
    com::Check(bitmap->GetHeight(&height));
    if (width <= 0 || height <= 0)
        return false;

    // 3 bytes a pixel; the product passes 32 bits from about 37800 x 37800.
    const ULONGLONG bytes = 3ull * static_cast<ULONGLONG>(width) * static_cast<ULONGLONG>(height);
    const double factor = std::sqrt(static_cast<double>(budget) / static_cast<double>(bytes));
    const double newWidth = std::trunc(width * factor);
    const double newHeight = std::trunc(height * factor);
    if (newWidth < width && newHeight < height) {
        // A side too thin to shrink in proportion keeps one pixel.
        const LONG w = std::max<LONG>(1, static_cast<LONG>(newWidth));
        const LONG h = std::max<LONG>(1, static_cast<LONG>(newHeight));
        com::Check(bitmap->Resize(w, h, 24));
    }
    return true;
}
