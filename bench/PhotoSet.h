// A set of different camera-like JPEG photos made quickly into a folder:
// shading from small tables (no per-pixel trigonometry), texture and edges
// that move with each photo's number, written by libjpeg on every core.
#pragma once

#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// Writes photo number `index` (width x height, quality 90) to path; false
// when the file cannot be written.
inline bool WritePhoto(const std::filesystem::path& path, int width, int height, int index)
{
    std::vector<float> across(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        across[x] = static_cast<float>(std::sin((x + 97 * index) * 0.002));
    FILE* out = std::fopen(path.string().c_str(), "wb");
    if (!out)
        return false;
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    const int tile = 120 + 7 * (index % 11);
    for (int y = 0; y < height; ++y) {
        const float down = static_cast<float>(std::cos((y + 53 * index) * 0.0015));
        for (int x = 0; x < width; ++x) {
            const float shade = 0.5f + 0.5f * across[x] * down;
            const int texture = ((x * 7919 + y * 104729 + index * 31) >> 3) & 31;
            const bool edge = ((x / tile) + (y / tile)) % 2 == 0;
            row[3 * x] = static_cast<unsigned char>(std::min(255.0f, 40 + 180 * shade + texture));
            row[3 * x + 1] = static_cast<unsigned char>(std::min(255, (edge ? 90 : 150) + texture * 2));
            row[3 * x + 2] = static_cast<unsigned char>(std::min(255.0f, 220 - 150 * shade + texture));
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(out) == 0;
}

// Writes count photos named photo-NNN.jpg into folder and answers their
// paths in order; empty when one cannot be written.
inline std::vector<std::filesystem::path> WritePhotoSet(const std::filesystem::path& folder, int count, int width,
                                                        int height)
{
    std::vector<std::filesystem::path> paths;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "photo-%03d.jpg", i + 1);
        paths.push_back(folder / name);
    }
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> workers;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned w = 0; w < std::min<unsigned>(cores, static_cast<unsigned>(count)); ++w)
        workers.emplace_back([&] {
            for (int i = next++; i < count; i = next++)
                if (!WritePhoto(paths[i], width, height, i))
                    ok = false;
        });
    for (std::thread& worker : workers)
        worker.join();
    return ok ? paths : std::vector<std::filesystem::path>{};
}

} // namespace bench
