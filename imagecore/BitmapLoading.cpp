// Loading files into a BitmapObject, with progress reported through its
// oztImage::IBitmapEvents connection point.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "imagecore/BitmapObject.h"
#include "imagecore/ComCall.h"
#include "imagecore/ImageError.h"
#include "imagecore/ImageLimits.h"

namespace imagecore {

namespace {

constexpr const char16_t* kSource = u"ImageCore.BitmapObject";

// Turns the decoder's fractions into the steps the caller asked for and
// fires one event per step. A sink that answers with a failure stops the
// load.
class EventProgress final : public DecodeProgress {
public:
    // The connection point is held by reference, so the object must not outlive it; LoadFrom keeps
    // it on its own stack.
    EventProgress(const com::ConnectionPoint& events, LONG steps, LONG_PTR context)
        : events_(events), steps_(steps), context_(context)
    {
    }

    void Start()
    {
        // A failure answered to the start event already sets stopped_, and LoadFrom checks that
        // before decoding.
        Fire([&](oztImage::IBitmapEvents* s) { return s->OnProgressStart(context_, steps_); });
    }

    bool Advance(double fraction) override
    {
        // For example, with 10 steps a fraction of 0.37 gives step 3, so OnProgress fires for 1, 2
        // and 3 when done_ was 0. Fractions above 1 are clamped to steps, and a fraction that goes
        // backwards fires nothing.
        const auto step = static_cast<LONG>(std::clamp(std::floor(fraction * steps_), 0.0, double(steps_)));
        while (!stopped_ && done_ < step) {
            ++done_;
            Fire([&](oztImage::IBitmapEvents* s) { return s->OnProgress(context_, done_); });
        }
        // Answering false asks the decoder to stop.
        return !stopped_;
    }

    void End(HRESULT result)
    {
        // This goes to events_ directly rather than through Fire, so every sink hears the end even
        // after a stop, and its answer is ignored.
        events_.Fire<oztImage::IBitmapEvents>([&](oztImage::IBitmapEvents* s) { s->OnProgressEnd(context_, result); });
    }

    bool Stopped() const { return stopped_; }

private:
    template <class Call>
    void Fire(Call&& call)
    {
        events_.Fire<oztImage::IBitmapEvents>([&](oztImage::IBitmapEvents* s) {
            // Once stopped_ is set, the remaining sinks of this event and of every later Fire are
            // skipped.
            if (!stopped_ && FAILED(call(s)))
                stopped_ = true;
        });
    }

    const com::ConnectionPoint& events_;
    LONG steps_;
    LONG_PTR context_;
    LONG done_ = 0;
    bool stopped_ = false;
};

} // namespace

HRESULT BitmapObject::LoadFile(BSTR path, LONG bitsPerPixel)
{
    return LoadFrom(path, 0, 0, bitsPerPixel);
}

HRESULT BitmapObject::LoadFileAtSize(BSTR path, LONG width, LONG height, LONG bitsPerPixel)
{
    // Both sides must be positive here, because LoadFile passes 0 and 0 to mean the file's own
    // size.
    if (width <= 0 || height <= 0)
        return E_INVALIDARG;
    return LoadFrom(path, width, height, bitsPerPixel);
}

HRESULT BitmapObject::LoadFrom(BSTR path, LONG width, LONG height, LONG bitsPerPixel)
{
    return ComCall(kSource, [&]() -> HRESULT {
        if (!path || (bitsPerPixel != 0 && bitsPerPixel != 24))
            return E_INVALIDARG;
        // Only a requested size is checked in advance; a width of 0 means no size was asked for.
        if (width > 0)
            Check(CheckImageSize(width, height), "requested size");
        FileSource file;
        const HRESULT opened = file.Open(std::u16string_view(path, SysStringLen(path)));
        if (FAILED(opened))
            return opened;

        DecodeRequest request;
        request.width = width;
        request.height = height;
        // Without progress steps no event fires at all, not even start and end.
        if (progressSteps_ <= 0) {
            Take(DecodeImage(file, request));
            return S_OK;
        }

        EventProgress progress(events_, progressSteps_, progressContext_);
        request.progress = &progress;
        progress.Start();
        HRESULT result = S_OK;
        try {
            // Throwing here instead of returning lets the catch below report the abort to
            // OnProgressEnd.
            if (progress.Stopped())
                throw ImageError(E_ABORT, "stopped by a progress sink");
            Take(DecodeImage(file, request));
        } catch (...) {
            result = CurrentExceptionCode();
            progress.End(result);
            throw;
        }
        // Reached only when DecodeImage returned, so the end event carries S_OK.
        progress.End(result);
        return result;
    });
}

} // namespace imagecore
