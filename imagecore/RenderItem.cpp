/*
 * Implements RenderItem's setters and getters as plain copies into and out of its fields,
 * answering E_POINTER for a null pointer on either side. Its Draw chooses how to paint the held
 * image. Draw passes the item's stored geometry and clip frame, not the device ones.
 */
#include "imagecore/RenderItem.h"

#include <new>

#include "imagecore/ElementOwnDraw.h"

namespace imagecore {

namespace {

template <class T>
HRESULT Copy(const T* from, T& to)
{
    // A null source is refused, and the field keeps its previous value.
    if (!from)
        return E_POINTER;
    to = *from;
    return S_OK;
}

template <class T>
HRESULT Give(T* to, const T& from)
{
    if (!to)
        return E_POINTER;
    *to = from;
    return S_OK;
}

template <class T>
HRESULT GiveReference(T** to, const ComPtr<T>& from)
{
    if (!to)
        return E_POINTER;
    *to = from.Get();
    // A null field gives a null out pointer and S_OK rather than an error; otherwise the caller
    // owns the added reference.
    if (*to)
        (*to)->AddRef();
    return S_OK;
}

} // namespace

HRESULT RenderItem::CreateObject(REFIID riid, void** object)
{
    // A constructor that cannot allocate what it needs throws.
    try {
        // Only std::bad_alloc becomes E_OUTOFMEMORY; any other exception leaves this function.
        return CreateInstance(riid, object);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT RenderItem::SetParent(IRenderItem* parent)
{
    // Null is accepted and clears the parent, after which GetParent answers null.
    parent_ = parent;
    return S_OK;
}

HRESULT RenderItem::GetImage(IImage** image)
{
    return GiveReference(image, image_);
}

HRESULT RenderItem::SetImage(IImage* image)
{
    // Null is accepted and clears the image, after which Draw answers S_FALSE.
    image_ = image;
    return S_OK;
}

HRESULT RenderItem::SetGeometry(const oztImage::Geometry* geometry)
{
    return Copy(geometry, geometry_);
}

HRESULT RenderItem::SetClipFrame(const ImageClipFrame* clip)
{
    return Copy(clip, clip_);
}

HRESULT RenderItem::SetDeviceGeometry(const oztImage::Geometry* geometry)
{
    return Copy(geometry, deviceGeometry_);
}

HRESULT RenderItem::SetDeviceClipFrame(const ImageClipFrame* clip)
{
    return Copy(clip, deviceClip_);
}

HRESULT RenderItem::SetAnchor(const oztImage::Point* anchor)
{
    return Copy(anchor, anchor_);
}

HRESULT RenderItem::GetParent(IRenderItem** parent)
{
    return GiveReference(parent, parent_);
}

HRESULT RenderItem::GetGeometry(oztImage::Geometry* geometry)
{
    return Give(geometry, geometry_);
}

HRESULT RenderItem::GetClipFrame(ImageClipFrame* clip)
{
    return Give(clip, clip_);
}

HRESULT RenderItem::GetDeviceGeometry(oztImage::Geometry* geometry)
{
    return Give(geometry, deviceGeometry_);
}

HRESULT RenderItem::GetDeviceClipFrame(ImageClipFrame* clip)
{
    return Give(clip, deviceClip_);
}

HRESULT RenderItem::GetAnchor(oztImage::Point* anchor)
{
    return Give(anchor, anchor_);
}

HRESULT RenderItem::Draw(HDC dc, const ImageDrawContext* context, int drawFlags,
                         oztImage::IRenderIcmCallback* callback)
{
    // The context is checked before the image, so a null context fails even for an item with no
    // image.
    if (!context)
        return E_POINTER;
    if (!image_)
        return S_FALSE;
    // The elements of this runtime draw only their own pixels here: the
    // elements placed in them have items of their own in the same list.
    ComQIPtr<IElementOwnDraw> own(static_cast<IUnknown*>(image_.Get()));
    // Order of choice: own-pixel drawing first, then DrawIcm when a callback is given, then
    // PrepareDC followed by the plain Draw.
    if (own)
        return own->DrawOwn(dc, context, &geometry_, &clip_, drawFlags, callback);
    if (callback) {
        ComQIPtr<IRenderIcm> icm(static_cast<IUnknown*>(image_.Get()));
        if (icm)
            return icm->DrawIcm(dc, context, &geometry_, &clip_, drawFlags, callback);
        // An element without IRenderIcm gets the callback's PrepareDC on the dc first; if that
        // fails, nothing is drawn.
        const HRESULT hr = callback->PrepareDC(dc, image_.Get());
        if (FAILED(hr))
            return hr;
    }
    // Without a callback, every element that does not answer IElementOwnDraw draws through
    // IImage::Draw.
    return image_->Draw(dc, context, &geometry_, &clip_, drawFlags);
}

} // namespace imagecore
