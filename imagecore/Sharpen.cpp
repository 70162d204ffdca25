#include "imagecore/Sharpen.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace imagecore {

namespace {

// Box sums of one row over a window of 2r + 1, edges repeated.
void RowBoxSums(const BYTE* in, LONG width, int r, std::uint32_t* out)
{
    for (int c = 0; c < 3; ++c) {
        std::uint32_t sum = 0;
        for (int k = -r; k <= r; ++k)
            sum += in[3 * std::clamp<LONG>(k, 0, width - 1) + c];
        for (LONG x = 0; x < width; ++x) {
            out[3 * x + c] = sum;
            sum += in[3 * std::min<LONG>(x + r + 1, width - 1) + c];
            sum -= in[3 * std::max<LONG>(x - r, 0) + c];
        }
    }
}

// Horizontal box sums of the rows that the vertical window needs: the
// window's kernel rows and the one entering it. A row's sums are taken
// before the row is overwritten, because rows enter the window below the
// row being sharpened.
class RowSumRing {
public:
    RowSumRing(const Pixels& pixels, int kernel)
        : pixels_(pixels), radius_(kernel / 2), slots_(static_cast<std::size_t>(kernel) + 1),
          rowOf_(slots_, -1), sums_(slots_ * 3 * static_cast<std::size_t>(pixels.Width()))
    {
    }

    // The sums of row y, edge rows standing in beyond the edges.
    const std::uint32_t* Get(LONG y)
    {
        const LONG row = std::clamp<LONG>(y, 0, pixels_.Height() - 1);
        const std::size_t slot = static_cast<std::size_t>(row) % slots_;
        std::uint32_t* s = sums_.data() + slot * 3 * static_cast<std::size_t>(pixels_.Width());
        if (rowOf_[slot] != row) {
            RowBoxSums(pixels_.Row(row), pixels_.Width(), radius_, s);
            rowOf_[slot] = row;
        }
        return s;
    }

private:
    const Pixels& pixels_;
    int radius_;
    std::size_t slots_;
    std::vector<LONG> rowOf_;
    std::vector<std::uint32_t> sums_;
};

} // namespace

void SharpenPixels(Pixels& pixels, int kernel, int strength)
{
    if (pixels.Empty() || strength == 0)
        return;
    const LONG height = pixels.Height();
    const int r = kernel / 2;
    const std::int64_t area = static_cast<std::int64_t>(kernel) * kernel;
    const std::size_t n = 3 * static_cast<std::size_t>(pixels.Width());

    RowSumRing ring(pixels, kernel);
    std::vector<std::uint32_t> column(n, 0);
    for (int k = -r; k <= r; ++k) {
        const std::uint32_t* s = ring.Get(k);
        for (std::size_t i = 0; i < n; ++i)
            column[i] += s[i];
    }
    for (LONG y = 0; y < height; ++y) {
        // The row entering the window is summed before row y changes.
        const std::uint32_t* add = ring.Get(y + r + 1);
        BYTE* p = pixels.Row(y);
        for (std::size_t i = 0; i < n; ++i) {
            const std::int64_t mean = (2 * static_cast<std::int64_t>(column[i]) + area) / (2 * area);
            const std::int64_t v = p[i];
            const std::int64_t moved = v + ((v - mean) * strength) / 100;
            p[i] = static_cast<BYTE>(std::clamp<std::int64_t>(moved, 0, 255));
        }
        const std::uint32_t* sub = ring.Get(y - r);
        for (std::size_t i = 0; i < n; ++i)
            column[i] += add[i] - sub[i];
    }
}

} // namespace imagecore
