/*
 * Builds and caches LittleCMS colour transforms for a source profile, a destination profile and an
 * optional proofing profile. FindTransform looks a key up in a process-wide list ordered by recent
 * use and holding at most 32 entries. ColorTransform creates the underlying transform for each
 * pixel-format pair only when Apply first needs it. Keys and transforms live in two parallel lists
 * that are always spliced, pushed and popped together, so the nth key belongs to the nth
 * transform.
 */
#include "platform/icm/color_transform.h"

#include <list>

namespace icm {
namespace {

// Enough for every profile pair of a job and its previews; the least
// recently used go first.
constexpr size_t kCachedTransforms = 32;

bool Same(const std::shared_ptr<const ProfileData>& a, const std::shared_ptr<const ProfileData>& b)
{
    // Two nulls compare equal, so keys without a proofing profile can match.
    if (a == b)
        return true;
    return a && b && a->SameAs(*b);
}

bool SameKey(const TransformKey& a, const TransformKey& b)
{
    return a.intent == b.intent && a.proofIntent == b.proofIntent && Same(a.source, b.source) &&
           Same(a.destination, b.destination) && Same(a.proof, b.proof);
}

struct Cache {
    std::mutex mutex;
    std::list<std::shared_ptr<ColorTransform>> entries;
    std::list<TransformKey> keys;
};

Cache& TheCache()
{
    static Cache* cache = new Cache; // used until the end of the process
    return *cache;
}

// Any size other than 4 is treated as 3-byte BGR.
cmsUInt32Number Format(int bytesPerPixel) { return bytesPerPixel == 4 ? TYPE_BGRA_8 : TYPE_BGR_8; }

} // namespace

ColorTransform::~ColorTransform()
{
    for (auto& row : handles_)
        for (auto& h : row)
            if (void* handle = h.load())
                cmsDeleteTransform(handle);
}

cmsHTRANSFORM ColorTransform::Handle(int srcBpp, int dstBpp) const
{
    // Each of the four format pairs has its own slot; source 3 and destination 4, for example, use
    // [0][1].
    std::atomic<void*>& made = handles_[srcBpp == 4][dstBpp == 4];
    if (void* ready = made.load(std::memory_order_acquire))
        return ready;
    std::lock_guard lock(mutex_);
    // The check is repeated under the lock because another thread may have built the handle in
    // between.
    if (void* ready = made.load(std::memory_order_acquire))
        return ready;
    // failed_ is shared by all pairs, so one failed build makes every later pair return null.
    if (failed_)
        return nullptr;
    void* slot = nullptr;
    cmsContext c = context_.Get();
    // A null profile gives a null ProfilePtr, which counts as failure below.
    auto open = [&](const std::shared_ptr<const ProfileData>& p) {
        return ProfilePtr(p ? cmsOpenProfileFromMemTHR(c, p->bytes.data(), static_cast<cmsUInt32Number>(p->bytes.size()))
                            : nullptr);
    };
    ProfilePtr source = open(key_.source);
    ProfilePtr destination = open(key_.destination);
    if (!source || !destination) {
        failed_ = true;
        return nullptr;
    }
    // No pixel cache: the transform is used by several threads at once.
    const cmsUInt32Number flags = cmsFLAGS_NOCACHE;
    if (key_.proof) {
        ProfilePtr proof = open(key_.proof);
        if (!proof) {
            failed_ = true;
            return nullptr;
        }
        slot = cmsCreateProofingTransformTHR(c, source.get(), Format(srcBpp), destination.get(), Format(dstBpp),
                                             proof.get(), key_.intent, key_.proofIntent, flags | cmsFLAGS_SOFTPROOFING);
    } else {
        slot = cmsCreateTransformTHR(c, source.get(), Format(srcBpp), destination.get(), Format(dstBpp), key_.intent,
                                     flags);
    }
    // A null slot is stored too, but it is caught by failed_ on the next call.
    failed_ = slot == nullptr;
    made.store(slot, std::memory_order_release);
    return slot;
}

bool ColorTransform::Apply(const BYTE* src, ptrdiff_t srcStride, int srcBpp, BYTE* dst, ptrdiff_t dstStride,
                           int dstBpp, int width, int height) const
{
    cmsHTRANSFORM h = Handle(srcBpp, dstBpp);
    if (!h)
        return false;
    // The handle is built before this check, so a broken transform fails even on empty input. A
    // height of 0 or less runs no rows.
    if (width <= 0)
        return true;
    // Row y starts at src + srcStride * y.
    for (int y = 0; y < height; ++y)
        cmsDoTransform(h, src + srcStride * y, dst + dstStride * y, static_cast<cmsUInt32Number>(width));
    return true;
}

std::shared_ptr<ColorTransform> FindTransform(const TransformKey& key)
{
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    auto entry = cache.entries.begin();
    // Walks both lists in step.
    for (auto k = cache.keys.begin(); k != cache.keys.end(); ++k, ++entry) {
        if (SameKey(*k, key)) {
            auto found = *entry;
            // The hit moves to the front without copying.
            cache.entries.splice(cache.entries.begin(), cache.entries, entry);
            cache.keys.splice(cache.keys.begin(), cache.keys, k);
            return found;
        }
    }
    // Handles are made later, in Handle.
    auto made = std::make_shared<ColorTransform>(key);
    cache.entries.push_front(made);
    cache.keys.push_front(key);
    if (cache.entries.size() > kCachedTransforms) {
        // Evicted transforms live on in any stage still holding them.
        cache.entries.pop_back();
        cache.keys.pop_back();
    }
    return made;
}

void DropTransforms()
{
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    // Existing holders keep their transforms; later lookups build new ones.
    cache.entries.clear();
    cache.keys.clear();
}

} // namespace icm
