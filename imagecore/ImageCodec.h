// Decoding and encoding of bitmap files: the description of a file, the
// decoded pixels with their resolution and colour profile, and the one
// entry point per direction that dispatches to the codec of the format.
// Functions throw ImageError with the failure code.
#pragma once

#include <cstdint>
#include <vector>

#include "imagecore/ByteSource.h"
#include "imagecore/Pixels.h"
#include "platform/win32/types.h"

namespace imagecore {

struct FrameSize {
    LONG width = 0;
    LONG height = 0;
};

struct ImageInfo {
    LONG format = 0; // oztImage::kBitmapFormat*
    LONG width = 0;
    LONG height = 0;
    // Dots per inch as the file states them; 0 when it states none.
    double dpiX = 0;
    double dpiY = 0;
    // Every frame's size, the first being width x height.
    std::vector<FrameSize> frames;
};

struct DecodedImage {
    Pixels pixels;
    double dpiX = 0;
    double dpiY = 0;
    std::vector<BYTE> profile; // ICC profile, empty when the file carries none
};

// Told how far a decode has come (0 to 1); answers false to stop it, which
// makes the decode fail with E_ABORT.
class DecodeProgress {
public:
    virtual bool Advance(double fraction) = 0;

protected:
    ~DecodeProgress() = default;
};

// What a decode should deliver.
struct DecodeRequest {
    // The size wanted; 0 x 0 for the file's own size. The codec decodes at
    // the smallest reduced size it offers that is not below this; the
    // caller resamples the rest of the way.
    LONG width = 0;
    LONG height = 0;
    // The frame to decode (multi-page TIFF), 0-based.
    LONG frame = 0;
    DecodeProgress* progress = nullptr;
};

// The format of the data from its first bytes (the position goes back to
// where it was); 0 when it is none that the runtime reads.
LONG SniffFormat(ByteSource& source);

ImageInfo ReadImageInfo(ByteSource& source);
// Decodes at the size asked for: the codec's reduced size where it has one,
// then resampled; or the frame of exactly that size where a file has one.
DecodedImage DecodeImage(ByteSource& source, const DecodeRequest& request);

struct EncodeOptions {
    LONG format = 0;
    LONG quality = 0; // JPEG only; see oztImage/BitmapFormats.h
    LONG dpiX = 0;    // 0: not stated in the file
    LONG dpiY = 0;
    const std::vector<BYTE>* profile = nullptr;
};

std::vector<BYTE> EncodeImage(const Pixels& pixels, const EncodeOptions& options);

// A profile that at least looks like ICC data: a header whose size field
// matches the data and which carries the "acsp" signature.
bool IsPlausibleIccProfile(const BYTE* data, std::size_t size);

// ICC profiles beyond this are not taken from files or callers.
inline constexpr std::size_t kMaxProfileBytes = 16u << 20;

// Helpers for the codecs.
void ReportProgress(DecodeProgress* progress, LONG rowsDone, LONG rows);
[[noreturn]] void ThrowBadData(const char* what);
[[noreturn]] void ThrowUnsupported(const char* what);

} // namespace imagecore
