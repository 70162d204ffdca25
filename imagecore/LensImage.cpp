/*
 * Implements an element that shows at most one image and listens to its changes through a sink
 * whose callback calls ChildChanged. Hold is the one place image_ changes: it disconnects the old
 * image, takes the new one and connects it, so cookie_ always belongs to the current image_.
 * Drawing and rendering place the image with CoverArea over the lens geometry and intersect the
 * clip with the lens. Saving writes a presence byte and then the object record; loading returns a
 * closure that calls Hold.
 */
#include "imagecore/LensImage.h"

#include <cmath>
#include <new>

#include "oztImage/DeviceMapping.h"
#include "imagecore/GdiHandles.h"
#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"
#include "imagecore/ObjectRecord.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/gdi/draw.h"

namespace imagecore {

namespace {

constexpr const char16_t* kOutlineTag = u"outline";

} // namespace

HRESULT LensImage::CreateObject(REFIID riid, void** object)
{
    // A constructor that cannot allocate what it needs throws.
    try {
        return CreateInstance(riid, object);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

LensImage::LensImage() : sink_(ComPtr<ChildEventsSink>::Adopt(ChildEventsSink::Create([this] { ChildChanged(); })))
{
}

// The sink's callback captures this, so it is detached before the image is disconnected.
LensImage::~LensImage()
{
    sink_->Detach();
    if (image_)
        ChildEventsSink::Disconnect(image_.Get(), cookie_);
}

const char16_t* LensImage::ProgId() const
{
    return u"ImageCore.LensImage";
}

const CLSID& LensImage::ClassId() const
{
    return oztImage::CLSID_LensImage;
}

void LensImage::Hold(ComPtr<IImage> image)
{
    if (image_)
        ChildEventsSink::Disconnect(image_.Get(), cookie_);
    // Reset here so a null image never keeps an old cookie.
    cookie_ = 0;
    image_ = std::move(image);
    if (image_)
        cookie_ = sink_->Connect(image_.Get());
}

HRESULT LensImage::SetImage(IImage* image)
{
    return Call([&] {
        // A null image clears the lens.
        Hold(ComPtr<IImage>(image));
        Changed();
    });
}

void LensImage::CopyContent(const LensImage& source)
{
    // A source without an image leaves this lens empty.
    if (!source.image_)
        return;
    ComPtr<IImage> copy;
    Check(source.image_->Clone(&copy), "copying the image of a lens");
    Hold(std::move(copy));
}

oztImage::Geometry LensImage::ImageGeometry(const oztImage::Geometry& geometry) const
{
    oztImage::ParentFrame frame;
    // Requires image_ to be non-null; every caller checks this first.
    Check(image_->GetParentFrame(&frame), "the frame of a lens's image");
    return CoverArea(geometry, frame);
}

void LensImage::DrawContent(const DrawPass& pass)
{
    if (image_ && !pass.ownOnly)
        DrawChild(image_.Get(), pass, ImageGeometry(pass.geometry),
                  IntersectClips(pass.clip, ClipTo(pass.geometry)));
    const bool designView = (pass.flags & oztImage::kDrawDesignView) != 0;
    // The outline is drawn only when the tag is non-zero and the pass is in design view or the
    // lens has no image.
    if (tags_.IntegerOr(kOutlineTag, 0) != 0 && (designView || !image_))
        DrawOutline(pass);
}

void LensImage::DrawOutline(const DrawPass& pass) const
{
    // The lens corners are mapped to device coordinates and rounded to whole pixels. Top-left is
    // repeated as the fifth point so that Polyline closes the frame with four edges.
    const oztImage::Geometry device = oztImage::MapToDevice(*pass.context, pass.geometry);
    const auto vertex = [](const oztImage::Point& p) {
        return POINT{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
    };
    const POINT corners[] = {vertex(device.GetTopLeft()), vertex(device.GetTopRight()),
                             vertex(device.GetBottomRight()), vertex(device.GetBottomLeft()),
                             vertex(device.GetTopLeft())};
    PenHandle pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    if (!pen)
        throw ImageError(E_OUTOFMEMORY, "no pen for the outline of a lens");
    // The previous object is restored before the pen's handle goes out of scope, so the pen is no
    // longer selected when it is released.
    const HGDIOBJ previous = SelectObject(pass.dc, pen.get());
    Polyline(pass.dc, corners, 5);
    SelectObject(pass.dc, previous);
}

void LensImage::RenderChildren(IDisplayList* list, IRenderItem* item, const ImageDrawContext& context,
                               const oztImage::Geometry& geometry, const ImageClipFrame& clip, int renderFlags)
{
    if (image_)
        RenderChild(image_.Get(), list, item, context, ImageGeometry(geometry),
                    IntersectClips(clip, ClipTo(geometry)), renderFlags);
}

void LensImage::SaveContent(RecordWriter& out, bool clearDirty)
{
    out.Byte(image_ ? 1 : 0);
    if (image_)
        WriteObjectRecord(out, image_.Get(), clearDirty);
}

std::function<void()> LensImage::LoadContent(RecordReader& in)
{
    const BYTE hasImage = in.Byte();
    // Only 0 and 1 are valid presence bytes.
    if (hasImage > 1)
        throw ImageError(kBadImageData, "a lens of an unknown form");
    ComPtr<IImage> image;
    if (hasImage) {
        const ComPtr<IUnknown> object = ReadObjectRecord(in);
        if (FAILED(object.QueryInterface(image)))
            throw ImageError(kBadImageData, "a lens showing something that is not an image");
    }
    // Hold runs only when the caller applies the load, replacing and reconnecting the image then.
    return [this, image]() mutable { Hold(std::move(image)); };
}

} // namespace imagecore
