/*
 * Reads of a pack's lenses and the box around them go through the shared payload's Read, which
 * never allocates. SameSize is the only method here that writes, building a pack of one lens.
 */
#include <algorithm>

#include "tazu/rip/CheckedAt.h"
#include "tazu/rip/Packs.h"

int CPacks::CPack::GetLensCount() const
{
    return static_cast<int>(data_.Read().size());
}

const CPacks::CPack::LENS& CPacks::CPack::GetLens(int index) const
{
    return CheckedAt(data_.Read(), index);
}

void CPacks::CPack::GetBounds(float& x, float& y, float& cx, float& cy) const
{
    const DATA& lenses = data_.Read();
    if (lenses.empty()) {
        // A box from +1e6 to -1e6 would give negative sizes to whoever
        // prints or shows the pack.
        x = y = cx = cy = 0;
        return;
    }
    // Start values that any lens inside ±1e6 inches replaces. For example, lenses (0,0,7,5) and
    // (0,5,7,5) give x 0, y 0, cx 7, cy 10.
    float minX = 1000000, maxX = -1000000, minY = 1000000, maxY = -1000000;
    for (const LENS& lens : lenses) {
        minX = std::min(minX, lens.x);
        maxX = std::max(maxX, lens.x + lens.cx);
        minY = std::min(minY, lens.y);
        maxY = std::max(maxY, lens.y + lens.cy);
    }
    x = minX;
    y = minY;
    cx = maxX - minX;
    cy = maxY - minY;
}

CPacks::CPack CPacks::CPack::SameSize(float width, float height)
{
    CPack pack;
    pack.data_.Write().push_back(LENS{0, 0, width, height});
    return pack;
}
