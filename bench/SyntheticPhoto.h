// What the picture benchmarks share: a camera-sized JPEG with photograph-like
// content written into a temporary folder, and the comparison tools run as
// commands in the same process run.
#pragma once

#include <jpeglib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace bench {

// Smooth shading with texture and edges, so the entropy coder has real work.
inline std::vector<unsigned char> SyntheticRow(int width, int y)
{
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        const double shade = 0.5 + 0.5 * std::sin(x * 0.002) * std::cos(y * 0.0015);
        const int texture = ((x * 7919 + y * 104729) >> 3) & 31;
        const bool edge = ((x / 150) + (y / 150)) % 2 == 0;
        row[3 * x] = static_cast<unsigned char>(std::min(255.0, 40 + 180 * shade + texture));
        row[3 * x + 1] = static_cast<unsigned char>(std::min(255.0, (edge ? 90 : 150) + texture * 2.0));
        row[3 * x + 2] = static_cast<unsigned char>(std::min(255.0, 220 - 150 * shade + texture));
    }
    return row;
}

// Writes a width x height JPEG at quality 90 and answers its path.
inline std::string WriteSyntheticJpeg(const std::filesystem::path& path, int width, int height)
{
    FILE* out = std::fopen(path.string().c_str(), "wb");
    if (!out)
        return {};
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = width;
    c.image_height = height;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < height; ++y) {
        std::vector<unsigned char> row = SyntheticRow(width, y);
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(out);
    return path.string();
}

// The output of a command, empty when it cannot be run.
inline std::string CommandOutput(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return {};
    std::string text;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe.get()))
        text += buffer.data();
    return text;
}

// The real ImageMagick, not a stand-in of the same name.
inline bool ImageMagickPresent()
{
    return CommandOutput("convert -version 2>/dev/null").rfind("Version: ImageMagick", 0) == 0;
}

inline bool VipsPresent() { return CommandOutput("vips --version 2>/dev/null").rfind("vips-", 0) == 0; }

} // namespace bench
