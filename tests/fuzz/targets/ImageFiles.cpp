// Image files as hot folders and job files bring them (JPEG, PNG, TIFF,
// BMP): described, checked for completeness, decoded whole, decoded at a
// small size (a reduced JPEG decode or a TIFF page, then resampled), and
// each later frame decoded.
#include <algorithm>

#include "FuzzEnvironment.h"
#include "imagecore/ImageCodec.h"
#include "imagecore/ImageCompleteness.h"
#include "imagecore/ImageError.h"

namespace fuzz {

namespace {

// Every frame past the first is decoded too, up to this many.
constexpr LONG kMaxFramesDecoded = 4;

void Decode(Input input, const imagecore::DecodeRequest& request)
{
    try {
        imagecore::MemorySource source(input);
        const imagecore::DecodedImage image = imagecore::DecodeImage(source, request);
        if (image.pixels.Empty())
            Fail("a decode that succeeded without pixels");
    } catch (const imagecore::ImageError&) {
        // Refused, with the failure code the runtime answers.
    }
}

} // namespace

void ImageFiles(Input input)
{
    LONG frames = 0;
    try {
        imagecore::MemorySource source(input);
        frames = static_cast<LONG>(imagecore::ReadImageInfo(source).frames.size());
    } catch (const imagecore::ImageError&) {
    }
    try {
        imagecore::MemorySource source(input);
        imagecore::CheckImageComplete(source);
    } catch (const imagecore::ImageError&) {
    }
    Decode(input, {});
    imagecore::DecodeRequest small;
    small.width = 7;
    small.height = 5;
    Decode(input, small);
    for (LONG frame = 1; frame < std::min(frames, kMaxFramesDecoded); ++frame) {
        imagecore::DecodeRequest request;
        request.frame = frame;
        Decode(input, request);
    }
}

} // namespace fuzz
