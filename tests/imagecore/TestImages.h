// Test pictures and the files made from them with the codec libraries
// directly, so that what the runtime reads and writes is checked against an
// independent reader and writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TestPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgr; // rows top-down, 3 bytes per pixel, no padding

    // A picture with every pixel distinct enough to show misplaced rows,
    // columns or channels.
    static TestPicture Pattern(int width, int height);
    // Smooth content that lossy codecs keep close.
    static TestPicture Smooth(int width, int height);
    static TestPicture Flat(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r);

    const std::uint8_t* At(int x, int y) const { return bgr.data() + 3 * (static_cast<std::size_t>(y) * width + x); }
};

using Bytes = std::vector<std::uint8_t>;

// A 24-bit bottom-up BMP with BITMAPINFOHEADER (resolution in dpi, 0: none).
Bytes MakeBmp(const TestPicture& picture, int dpi = 0);
// How MakeJpeg codes: libjpeg's default baseline, baseline with optimised
// Huffman tables, progressive (optimised tables), arithmetic-coded, or
// baseline with a restart marker after every row of blocks.
enum class JpegCoding { Baseline, Optimised, Progressive, Arithmetic, Restarts };
Bytes MakeJpeg(const TestPicture& picture, int quality = 95, int dpi = 0, const Bytes& icc = {},
               JpegCoding coding = JpegCoding::Baseline);
Bytes MakePng(const TestPicture& picture, int dpi = 0, bool alphaHalf = false);
// One page per picture.
Bytes MakeTiff(const std::vector<TestPicture>& pages, int dpi = 0);

// A small ICC profile header that readers accept as RGB display data.
Bytes MakeIccProfile(std::size_t size = 256);

// What an independent reader finds in a file.
struct FileFacts {
    int width = 0;
    int height = 0;
    double dpiX = 0;
    double dpiY = 0;
    Bytes icc;
    TestPicture picture; // decoded, when asked for
};
FileFacts ReadJpegFacts(const Bytes& file, bool decode = false);
FileFacts ReadPngFacts(const Bytes& file, bool decode = false);
FileFacts ReadTiffFacts(const Bytes& file, bool decode = false);

Bytes ReadFile(const std::string& path);
void WriteFile(const std::string& path, const Bytes& bytes);

// The largest difference of any channel between two pictures of one size.
int MaxDifference(const TestPicture& a, const TestPicture& b);
