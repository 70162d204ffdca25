// IImage, IImageEvents (as a sink) and IImageFlags of every image.
#include "oztImage/ClipFrames.h"
#include "platform/win32/hresult.h"
#include "vylimage/src/ImageBase.h"

namespace vylimage {

namespace {

constexpr char kSource[] = "ImageBase";

// Throws E_POINTER for a null pointer. Because __LINE__ is evaluated here, every null argument in
// this file reports this same line.
template <class T>
void Require(T* pointer)
{
    if (!pointer)
        ThrowOleException(E_POINTER, kSource, __LINE__);
}

// A null BSTR becomes an empty name. SysStringLen gives the length, so embedded null characters
// are kept.
std::u16string NameOf(BSTR name)
{
    return name ? std::u16string(name, SysStringLen(name)) : std::u16string();
}

} // namespace

HRESULT COztImageBase::XImage::GetId(GUID* id)
{
    return Image().Method([&] {
        Require(id);
        *id = Image().GetIdValue();
    });
}

HRESULT COztImageBase::XImage::GetParentFrame(oztImage::ParentFrame* frame)
{
    return Image().Method([&] {
        Require(frame);
        *frame = Image().GetParentFrameValue();
    });
}

HRESULT COztImageBase::XImage::SetParentFrame(const oztImage::ParentFrame* frame)
{
    return Image().Method([&] {
        Require(frame);
        Image().SetParentFrameValue(*frame);
        // The change fires only after the new value is stored, so listeners see it. The code fires
        // without comparing against the old value.
        Image().FireChanged();
    });
}

HRESULT COztImageBase::XImage::GetChildFrame(oztImage::Point* frame)
{
    return Image().Method([&] {
        Require(frame);
        *frame = Image().GetChildFrameValue();
    });
}

HRESULT COztImageBase::XImage::SetChildFrame(const oztImage::Point* frame)
{
    return Image().Method([&] {
        Require(frame);
        Image().SetChildFrameValue(*frame);
        Image().FireChanged();
    });
}

HRESULT COztImageBase::XImage::GetIntProperty(int* value)
{
    return Image().Method([&] {
        Require(value);
        *value = Image().GetIntPropertyValue();
    });
}

// This setter takes its value directly, with no pointer, so there is nothing to Require.
HRESULT COztImageBase::XImage::SetIntProperty(int value)
{
    return Image().Method([&] {
        Image().SetIntPropertyValue(value);
        Image().FireChanged();
    });
}

HRESULT COztImageBase::XImage::Render(IUnknown* list, IUnknown* parentItem, const ImageDrawContext* context,
                                      const oztImage::Geometry* geometry, void*, int renderFlags)
{
    return Image().Method([&] {
        Require(context);
        Require(geometry);
        Image().RenderImage(list, parentItem, *context, *geometry, renderFlags);
    });
}

HRESULT COztImageBase::XImage::Draw(HDC dc, const ImageDrawContext* context, const oztImage::Geometry* geometry,
                                    const ImageClipFrame* clip, int drawFlags)
{
    return Image().Method([&] {
        Require(context);
        Require(geometry);
        // A null clip draws without clipping, through NoClip.
        Image().DrawImage(dc, *context, *geometry, clip ? *clip : oztImage::NoClip(), drawFlags);
    });
}

HRESULT COztImageBase::XImage::Clone(IImage** clone)
{
    // The out-pointer is cleared before Method runs, so a failure leaves the caller with null.
    if (clone)
        *clone = nullptr;
    return Image().Method([&] {
        Require(clone);
        *clone = Image().CloneObject().Detach();
    });
}

HRESULT COztImageBase::XImage::SetTag(BSTR name, VARIANT value)
{
    return Image().Method([&] {
        Image().SetTagValue(NameOf(name), value);
        Image().FireChanged();
    });
}

HRESULT COztImageBase::XImage::GetTag(BSTR name, VARIANT* value)
{
    return Image().Method([&] {
        Require(value);
        // The VARIANT is initialised before the lookup, so a throw leaves the caller an empty
        // VARIANT. The copy is then detached, which passes ownership on.
        VariantInit(value);
        _variant_t copy = Image().GetTagValue(NameOf(name));
        *value = copy.Detach();
    });
}

HRESULT COztImageBase::XImage::RemoveTag(BSTR name)
{
    return Image().Method([&] {
        Image().RemoveTagValue(NameOf(name));
        Image().FireChanged();
    });
}

HRESULT COztImageBase::XImage::ClearTags()
{
    return Image().Method([&] {
        Image().ClearTagValues();
        Image().FireChanged();
    });
}

HRESULT COztImageBase::XImage::EnumTags(IEnumString** names)
{
    if (names)
        *names = nullptr;
    return Image().Method([&] {
        Require(names);
        *names = Image().CreateTagEnumerator().Detach();
    });
}

HRESULT COztImageBase::XImageEventsSink::OnChanged(IImage*)
{
    // owner_ is cast to the full image so that the child change reaches the image's own handler.
    auto& image = static_cast<COztImageBase&>(owner_);
    return image.Method([&] { image.OnChildChanged(); });
}

// Nothing is done here; the call always succeeds.
HRESULT COztImageBase::XImageEventsSink::OnReserved(void*)
{
    return S_OK;
}

// A child's load is ignored; only changes are acted on.
HRESULT COztImageBase::XImageEventsSink::OnLoaded(IImage*)
{
    return S_OK;
}

HRESULT COztImageBase::XImageFlags::GetFlags(int* flags)
{
    auto& image = static_cast<COztImageBase&>(owner_);
    return image.Method([&] {
        // The flags are only ever kImageHasEffects or 0.
        Require(flags);
        *flags = image.HasEffects() ? oztImage::kImageHasEffects : 0;
    });
}

} // namespace vylimage
