// The fill's fields, IFillImage and its persisted content; the drawing is
// in FillDrawing.cpp.
#include "vylimage/src/FillImage.h"

#include "platform/win32/hresult.h"
#include "vylimage/src/OztArchive.h"

namespace vylimage {

namespace {

constexpr char kSource[] = "ImageFill";

} // namespace

// Copies the base and every field that SaveContent writes.
COztFillImage::COztFillImage(const COztFillImage& source)
    : COztImageBase(source),
      opacity_(source.opacity_),
      fillType_(source.fillType_),
      angle_(source.angle_),
      colours_(source.colours_),
      extra_(source.extra_)
{
}

void* COztFillImage::QueryKindInterface(REFIID riid)
{
    // Only IFillImage is answered here, by the embedded custom_ object; any other interface gives
    // nullptr.
    return riid == IFillImage::iid ? static_cast<IFillImage*>(&custom_) : nullptr;
}

void COztFillImage::SaveContent(COztArchive& out) const
{
    // The write order is the stream format, so LoadContent must read in exactly this order.
    out.WriteFloat(opacity_);
    out.WriteLong(fillType_);
    out.WriteFloat(angle_);
    out.WriteDword(colours_.first);
    out.WriteDword(colours_.second);
    out.WriteFloat(extra_);
}

std::function<void()> COztFillImage::LoadContent(COztArchive& in)
{
    // All six values are read before any field changes. The returned function assigns them, so the
    // fields keep their old values until it is called. It captures this, so it must run while the
    // image still exists.
    const float opacity = in.ReadFloat();
    const LONG fillType = in.ReadLong();
    const float angle = in.ReadFloat();
    const COLORREF first = in.ReadDword();
    const COLORREF second = in.ReadDword();
    const float extra = in.ReadFloat();
    return [=, this] {
        opacity_ = opacity;
        fillType_ = fillType;
        angle_ = angle;
        colours_ = Colours{first, second};
        extra_ = extra;
    };
}

template <class T>
HRESULT COztFillImage::XCustom::Put(T& field, T value)
{
    return Image().Method([&] {
        // Setting the value already held does nothing and leaves the modified flag alone. A NaN
        // opacity never compares equal, so storing one always marks the image modified.
        if (field == value)
            return;
        field = value;
        Image().SetModified(true);
    });
}

template <class T>
HRESULT COztFillImage::XCustom::Get(const T& field, T* value)
{
    return Image().Method([&] {
        // A null out pointer raises E_POINTER inside the Method callback, and nothing is written.
        if (!value)
            ThrowOleException(E_POINTER, kSource, __LINE__);
        *value = field;
    });
}

HRESULT COztFillImage::XCustom::PutOpacity(float opacity)
{
    return Put(Image().opacity_, opacity);
}

HRESULT COztFillImage::XCustom::GetOpacity(float* opacity)
{
    return Get(Image().opacity_, opacity);
}

HRESULT COztFillImage::XCustom::PutFillType(LONG type)
{
    return Put(Image().fillType_, type);
}

HRESULT COztFillImage::XCustom::GetFillType(LONG* type)
{
    return Get(Image().fillType_, type);
}

HRESULT COztFillImage::XCustom::PutAngle(float angle)
{
    return Put(Image().angle_, angle);
}

HRESULT COztFillImage::XCustom::GetAngle(float* angle)
{
    return Get(Image().angle_, angle);
}

HRESULT COztFillImage::XCustom::PutColors(COLORREF first, COLORREF second)
{
    // Both colours are compared and stored as one pair, so changing either one marks the image
    // modified.
    return Put(Image().colours_, Colours{first, second});
}

HRESULT COztFillImage::XCustom::GetFirstColor(COLORREF* color)
{
    return Get(Image().colours_.first, color);
}

HRESULT COztFillImage::XCustom::GetSecondColor(COLORREF* color)
{
    return Get(Image().colours_.second, color);
}

HRESULT COztFillImage::XCustom::PutExtra(float extra)
{
    return Put(Image().extra_, extra);
}

HRESULT COztFillImage::XCustom::GetExtra(float* extra)
{
    return Get(Image().extra_, extra);
}

} // namespace vylimage
