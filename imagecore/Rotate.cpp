#include "imagecore/Rotate.h"

#include <cmath>
#include <cstring>

namespace imagecore {

int QuarterTurns(double turns)
{
    if (!std::isfinite(turns))
        return -1;
    const double quarters = turns * 4;
    const double whole = std::round(quarters);
    if (std::fabs(quarters - whole) > 1e-9 || std::fabs(whole) > 1e9)
        return -1;
    const auto q = static_cast<long long>(whole) % 4;
    return static_cast<int>(q < 0 ? q + 4 : q);
}

Pixels RotateQuarterTurns(const Pixels& source, int quarterTurns)
{
    const int q = ((quarterTurns % 4) + 4) % 4;
    if (q == 0)
        return source.Copy();
    const LONG w = source.Width();
    const LONG h = source.Height();
    Pixels out = q == 2 ? Pixels::Make(w, h) : Pixels::Make(h, w);
    // (x, y) counted from the top left of the source goes to:
    //   a quarter:        (y, w - 1 - x)
    //   a half:           (w - 1 - x, h - 1 - y)
    //   three quarters:   (h - 1 - y, x)
    for (LONG y = 0; y < h; ++y) {
        const BYTE* in = source.Row(y);
        for (LONG x = 0; x < w; ++x) {
            BYTE* to = nullptr;
            switch (q) {
            case 1: to = out.Row(w - 1 - x) + 3 * static_cast<std::size_t>(y); break;
            case 2: to = out.Row(h - 1 - y) + 3 * static_cast<std::size_t>(w - 1 - x); break;
            default: to = out.Row(x) + 3 * static_cast<std::size_t>(h - 1 - y); break;
            }
            std::memcpy(to, in + 3 * static_cast<std::size_t>(x), 3);
        }
    }
    return out;
}

} // namespace imagecore
