// What the benchmarks share: a private work folder and a photograph-like
// picture.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/win32/types.h"
#include "support/temp_dir.h"

namespace bench_support {

// A folder of the process's own under the temporary folder, removed with
// everything in it when the process ends: the benchmarks also run in every
// test build, and their pages are megabytes.
inline std::filesystem::path ProcessFolder()
{
    static const TempDir folder;
    return folder.path();
}

// Smooth gradients with fine noise: rows of blue, green, red pixels
// without padding.
inline std::vector<BYTE> PhotoPixels(int width, int height)
{
    std::vector<BYTE> bgr(static_cast<size_t>(width) * height * 3);
    std::uint32_t state = 2024;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = static_cast<int>(state >> 28) - 8;
            BYTE* p = &bgr[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<BYTE>(std::clamp(x * 255 / width + noise, 0, 255));
            p[1] = static_cast<BYTE>(std::clamp(y * 255 / height + noise, 0, 255));
            p[2] = static_cast<BYTE>(std::clamp((x + y) * 255 / (width + height) + noise, 0, 255));
        }
    }
    return bgr;
}

} // namespace bench_support
