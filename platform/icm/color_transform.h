// Colour transforms between profiles, cached per (source, destination,
// intent, proof, proof intent). A transform is shared by every DC that
// needs it and safe to use from several threads at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

#include "platform/icm/lcms_handles.h"
#include "platform/icm/profile_data.h"

namespace icm {

struct TransformKey {
    std::shared_ptr<const ProfileData> source;
    std::shared_ptr<const ProfileData> destination;
    unsigned intent = INTENT_PERCEPTUAL;
    std::shared_ptr<const ProfileData> proof; // null: no proofing
    unsigned proofIntent = INTENT_RELATIVE_COLORIMETRIC;
};

class ColorTransform {
public:
    explicit ColorTransform(TransformKey key) : key_(std::move(key)) {}
    ~ColorTransform();

    // Converts rows of blue-green-red pixels (3 or 4 bytes each; the fourth
    // byte is left as it is). False when LittleCMS cannot make the
    // transform.
    bool Apply(const BYTE* src, ptrdiff_t srcStride, int srcBytesPerPixel, BYTE* dst, ptrdiff_t dstStride,
               int dstBytesPerPixel, int width, int height) const;
    // The messages of a failed build.
    std::string Errors() const { return context_.Errors(); }

private:
    cmsHTRANSFORM Handle(int srcBytesPerPixel, int dstBytesPerPixel) const;

    TransformKey key_;
    Context context_;
    mutable std::mutex mutex_;
    mutable std::atomic<void*> handles_[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
    mutable bool failed_ = false;
};

// The cached transform of a key (made on first use).
std::shared_ptr<ColorTransform> FindTransform(const TransformKey& key);
// Forgets every cached transform (DCs keep the ones they hold).
void DropTransforms();

} // namespace icm
