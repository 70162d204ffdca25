// The colour suite's private folders (temporary files and the colour
// directory), profiles made with LittleCMS, the transforms LittleCMS
// computes directly, and a memory DC over a 24-bit DIB section.
#pragma once

#include <lcms2.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <QByteArray>

#include "oztImage/Bitmap.h"
#include "platform/com/com_ptr.h"
#include "platform/gdi/types.h"

namespace colour_test {

using Bytes = std::vector<BYTE>;

// TMPDIR and RASTELO_COLOR_DIRECTORY point here for the whole suite.
std::filesystem::path TempFolder();
std::filesystem::path ColorFolder();

// Temporary profile files ("ICM*") left in the temporary folder.
std::vector<std::filesystem::path> ProfileFiles();

Bytes ReadBytes(const std::filesystem::path& path);
QByteArray ToQByteArray(const Bytes& bytes);

// Saves bytes into the colour directory; returns the full path.
std::u16string SaveProfile(const Bytes& bytes, const std::string& name);
Bytes SaveToMemory(cmsHPROFILE profile); // closes the profile

// A table-based RGB printer profile, and a matrix RGB profile used as a
// proof target (paths in the colour directory, made once).
std::u16string PrinterProfile();
std::u16string ProofProfile();

// The profile GDI builds for a colour space handle.
Bytes ProfileOfSpace(HCOLORSPACE space);

// Blue-green-red pixels through LittleCMS directly.
Bytes Transform(const Bytes& source, const Bytes& destination, unsigned intent, const Bytes& bgr,
                const Bytes* proof = nullptr, unsigned proofIntent = INTENT_RELATIVE_COLORIMETRIC);

// Pixels with ramps, saturated colours and a pseudo-random part.
Bytes TestPixels(int count);

// A memory DC over a white top-down 24-bit DIB section.
class Surface {
public:
    Surface(int width, int height);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC dc() const { return m_dc; }
    // Row y, columns [x, x + count), blue-green-red.
    Bytes Pixels(int x, int y, int count) const;

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    BYTE* m_bits = nullptr;
    int m_stride = 0;
};

// A 24-bit DIB section holding the pixels of one row (width x 1).
HBITMAP MakeRowBitmap(const Bytes& bgr);
// A bitmap object of the image runtime holding that row.
ComPtr<IBitmap> BitmapOf(const Bytes& bgr);

} // namespace colour_test
