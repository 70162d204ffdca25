/*
 * Computes a * b / c in 64 bits, rounding the magnitude half away from zero; -1 marks a zero
 * divisor or overflow. MulDiv(-5, 3, 2) gives (15 + 1) / 2 = 8, negated to -8.
 */
#include "platform/win32/mul_div.h"

#include <cstdint>
#include <limits>

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    // |product| fits in 63 bits: both factors are 32-bit.
    const std::uint64_t magnitude = product < 0 ? 0 - static_cast<std::uint64_t>(product) : product;
    const std::uint64_t divisor = c < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(c)) : c;
    const std::uint64_t quotient = (magnitude + divisor / 2) / divisor;
    // A negative result may reach INT_MIN, one past INT_MAX.
    if (quotient > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) + (negative ? 1u : 0u))
        return -1;
    return negative ? static_cast<int>(0 - static_cast<std::int64_t>(quotient)) : static_cast<int>(quotient);
}
