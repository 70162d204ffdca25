/*
 * Shows one bitmap as a drawable element. The element keeps a shared IBitmap reference, an
 * optional look-up table and a connection point for access events. A draw that finds no bitmap
 * fires OnBitmapWanted, so a sink can call SetBitmap during the event. It then paints whatever
 * bitmap_ holds at that moment, and AccessScope fires OnBitmapReleased on every way out of the
 * draw. Saving writes a flag byte before an embedded bitmap record, and loading reads both back
 * into a deferred assignment.
 */
#include "imagecore/BitmapImage.h"

#include <algorithm>
#include <new>

#include "oztImage/DeviceMapping.h"
#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"
#include "imagecore/ObjectRecord.h"
#include "imagecore/Sharpen.h"
#include "oztImage/RuntimeClasses.h"

namespace imagecore {

namespace {

constexpr const char16_t* kIdTag = u"id";
constexpr const char16_t* kSharpenTag = u"sharpen";
constexpr const char16_t* kSharpenKernelTag = u"sharpen kernel";

// Lets go of a bitmap that was asked for, on every way out of a draw.
class AccessScope {
public:
    // An empty function makes the scope do nothing, which is how a draw that already had a bitmap
    // skips the release event.
    explicit AccessScope(std::function<void()> release) : release_(std::move(release)) {}
    ~AccessScope()
    {
        if (release_)
            release_();
    }
    // Copying is refused so that the release function runs exactly once, from the one scope that
    // owns it.
    AccessScope(const AccessScope&) = delete;
    AccessScope& operator=(const AccessScope&) = delete;

private:
    std::function<void()> release_;
};

} // namespace

HRESULT BitmapImage::CreateObject(REFIID riid, void** object)
{
    // A constructor that cannot allocate what it needs throws.
    try {
        return CreateInstance(riid, object);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

BitmapImage::BitmapImage() : access_(GetUnknown(), this, oztImage::IImageAccessEvents::iid)
{
    AddConnectionPoint(&access_);
}

BitmapImage::~BitmapImage()
{
    access_.DisconnectAll();
}

const char16_t* BitmapImage::ProgId() const
{
    return u"ImageCore.BitmapImage";
}

const CLSID& BitmapImage::ClassId() const
{
    return oztImage::CLSID_BitmapImage;
}

HRESULT BitmapImage::SetBitmap(IBitmap* bitmap)
{
    // Null is accepted and clears the bitmap, so the next draw fires OnBitmapWanted again.
    bitmap_ = bitmap;
    return S_OK;
}

HRESULT BitmapImage::SetLut(VARIANT values)
{
    return Call([&] {
        if (values.vt == VT_EMPTY) {
            lut_.reset();
            return;
        }
        const LutTable table = LutFromVariant(values);
        // An identity table is stored as no table, so Options gives an empty lut and PaintBitmap
        // can take its uncorrected path.
        if (table.IsIdentity())
            lut_.reset();
        else
            lut_ = table;
    });
}

void BitmapImage::CopyContent(const BitmapImage& source)
{
    // Only the reference is taken, so both elements show one shared IBitmap; lut_ and the
    // connection point stay as they are.
    bitmap_ = source.bitmap_;
}

void BitmapImage::FireAccess(bool wanted)
{
    IImage* self = Self();
    access_.Fire<oztImage::IImageAccessEvents>([self, wanted](oztImage::IImageAccessEvents* sink) {
        if (wanted)
            sink->OnBitmapWanted(self);
        else
            sink->OnBitmapReleased(self);
    });
}

PaintOptions BitmapImage::Options() const
{
    PaintOptions options;
    options.lut = lut_;
    // Values out of range are brought into it: a job is not refused for
    // its sharpening.
    options.sharpenStrength = std::clamp<long>(tags_.IntegerOr(kSharpenTag, 0), 0, kMaxSharpenStrength);
    const long kernel = std::clamp<long>(tags_.IntegerOr(kSharpenKernelTag, kMinSharpenKernel), kMinSharpenKernel,
                                         kMaxSharpenKernel);
    // Forces the side to be odd: 4 becomes 5, and 5 stays 5.
    options.sharpenKernel = static_cast<int>(kernel | 1);
    return options;
}

void BitmapImage::DrawContent(const DrawPass& pass)
{
    // The local reference keeps the bitmap alive while it is painted, even if a sink calls
    // SetBitmap(null) meanwhile.
    ComPtr<IBitmap> bitmap = bitmap_;
    std::function<void()> release;
    if (!bitmap) {
        FireAccess(true);
        // bitmap_ is read again because a sink may have called SetBitmap while the wanted event
        // was being handled. The release event is armed even when no sink supplied a bitmap.
        bitmap = bitmap_;
        release = [this] { FireAccess(false); };
    }
    // The scope is built before the early return and before PaintBitmap, which can throw, so the
    // release event fires on each of these paths.
    const AccessScope scope(std::move(release));
    if (!bitmap)
        return;
    PaintBitmap(pass.dc, bitmap.Get(), oztImage::MapToDevice(*pass.context, pass.geometry), pass.context->deviceRect,
                Options());
}

void BitmapImage::SaveContent(RecordWriter& out, bool clearDirty)
{
    const bool embedded = bitmap_ && tags_.TextOf(kIdTag).empty();
    // The flag byte tells LoadContent whether an object record follows.
    out.Byte(embedded ? 1 : 0);
    if (embedded)
        WriteObjectRecord(out, bitmap_.Get(), clearDirty);
}

std::function<void()> BitmapImage::LoadContent(RecordReader& in)
{
    const BYTE embedded = in.Byte();
    // Only 0 and 1 are written by SaveContent; any other value is rejected.
    if (embedded > 1)
        throw ImageError(kBadImageData, "a bitmap element of an unknown form");
    ComPtr<IBitmap> bitmap;
    if (embedded) {
        const ComPtr<IUnknown> object = ReadObjectRecord(in);
        if (FAILED(object.QueryInterface(bitmap)))
            throw ImageError(kBadImageData, "a bitmap element holding something that is not a bitmap");
    }
    // The assignment is deferred, so a load that throws leaves bitmap_ unchanged. A flag of 0
    // makes the lambda set bitmap_ to null.
    return [this, bitmap] { bitmap_ = bitmap; };
}

} // namespace imagecore
