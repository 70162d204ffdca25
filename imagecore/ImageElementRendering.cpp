// Rendering elements into display lists: one render item per placed
// element, in drawing order, each under the item of the element it is
// placed in.
#include "imagecore/ImageElement.h"

#include "imagecore/ChildPlacement.h"
#include "oztImage/DeviceMapping.h"
#include "imagecore/ImageError.h"
#include "imagecore/RenderItem.h"
#include "oztImage/ImageFlags.h"

namespace imagecore {

namespace {

ComPtr<IRenderItem> ItemAt(IDisplayList* list, LONG index)
{
    VARIANT key;
    VariantInit(&key);
    key.vt = VT_I4;
    key.lVal = index;
    ComPtr<IUnknown> unknown;
    Check(list->GetItem(key, &unknown), "reading a display list");
    ComPtr<IRenderItem> item;
    Check(unknown.QueryInterface(item), "an item of a display list");
    return item;
}

bool ListHolds(IDisplayList* list, IUnknown* image)
{
    LONG count = 0;
    Check(list->GetCount(&count), "counting a display list");
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IImage> held;
        Check(ItemAt(list, i)->GetImage(&held), "the image of a render item");
        if (com::SameObject(held.Get(), image))
            return true;
    }
    return false;
}

// The child frame located in the geometry the element is placed in: in
// units of a parent as fractions of its size from its top-left corner, in
// lengths from that corner; turned with the geometry.
oztImage::RotatedPoint AnchorIn(const oztImage::Point& frame, const oztImage::Geometry& g)
{
    const double left = g.cx - g.width / 2;
    const double top = g.cy - g.height / 2;
    double x, y;
    if (frame.units == oztImage::Units::Parent) {
        x = left + frame.x * g.width;
        y = top + frame.y * g.height;
    } else {
        x = left + ConvertUnits(frame.x, frame.units, g.units);
        y = top + ConvertUnits(frame.y, frame.units, g.units);
    }
    return oztImage::RotatePoint(x, y, g.cx, g.cy, g.rotation);
}

ImageClipFrame ClipToDevice(const ImageDrawContext& context, const ImageClipFrame& clip)
{
    ImageClipFrame device = clip;
    if (clip.kind == oztImage::kClipGeometry) {
        device.geometry = oztImage::MapToDevice(context, clip.geometry);
    } else if (clip.kind == oztImage::kClipIntersection) {
        const std::vector<oztImage::Geometry> geometries = ClipGeometries(clip);
        for (std::size_t i = 0; i < geometries.size(); ++i)
            device.geometries[i] = oztImage::MapToDevice(context, geometries[i]);
    }
    return device;
}

} // namespace

void ImageElement::RenderElement(IUnknown* listUnknown, IUnknown* parentUnknown, const ImageDrawContext* context,
                                 const oztImage::Geometry* geometry, const ImageClipFrame* clipGiven,
                                 int renderFlags)
{
    if (!listUnknown || !context || !geometry)
        throw ImageError(E_POINTER, "rendering without a list, a context or a geometry");
    // A context without a scale is no failure here: callers that only list
    // a page's elements pass one, and the device values it gives are not
    // drawn with.
    ComPtr<IDisplayList> list;
    Check(listUnknown->QueryInterface(IID_IDisplayList, list.AsVoid()), "a display list");
    ComPtr<IRenderItem> parent;
    if (parentUnknown) {
        const HRESULT hr = parentUnknown->QueryInterface(IID_IRenderItem, parent.AsVoid());
        if (FAILED(hr) && hr != E_NOINTERFACE)
            throw ImageError(hr, "a parent render item");
    }
    if ((renderFlags & oztImage::kRenderOncePerList) && ListHolds(list.Get(), Self()))
        return;

    const ImageClipFrame clip = clipGiven ? *clipGiven : NoClip();
    const oztImage::RotatedPoint anchor = AnchorIn(childFrame_, *geometry);
    const oztImage::Point deviceAnchor = oztImage::MapPointToDevice(*context, geometry->units, anchor.x, anchor.y);
    const oztImage::Geometry deviceGeometry = oztImage::MapToDevice(*context, *geometry);
    const ImageClipFrame deviceClip = ClipToDevice(*context, clip);

    ComPtr<IRenderItem> item;
    Check(RenderItem::CreateObject(IID_IRenderItem, item.AsVoid()), "a render item");
    Check(item->SetParent(parent.Get()), "the parent of a render item");
    Check(item->SetImage(Self()), "the image of a render item");
    Check(item->SetGeometry(geometry), "the geometry of a render item");
    Check(item->SetClipFrame(&clip), "the clip frame of a render item");
    Check(item->SetDeviceGeometry(&deviceGeometry), "the device geometry of a render item");
    Check(item->SetDeviceClipFrame(&deviceClip), "the device clip frame of a render item");
    Check(item->SetAnchor(&deviceAnchor), "the anchor of a render item");
    Check(list->Add(item.Get()), "adding to a display list");
    RenderChildren(list.Get(), item.Get(), *context, *geometry, clip, renderFlags);
}

void ImageElement::RenderChild(IImage* child, IDisplayList* list, IRenderItem* parentItem,
                               const ImageDrawContext& context, const oztImage::Geometry& geometry,
                               const ImageClipFrame& clip, int renderFlags)
{
    LONG before = 0;
    Check(list->GetCount(&before), "counting a display list");
    ImageClipFrame passed = clip;
    Check(child->Render(list, parentItem, &context, &geometry, &passed, renderFlags), "rendering a placed element");
    if (clip.kind != oztImage::kClipGeometry && clip.kind != oztImage::kClipIntersection)
        return;
    LONG after = before;
    Check(list->GetCount(&after), "counting a display list");
    if (after <= before)
        return;
    // The child's own item comes first among those it added. An element of
    // this runtime has set its clip frame already; one of another server
    // reads no clip frame and left the item unclipped.
    const ComPtr<IRenderItem> item = ItemAt(list, before);
    ComPtr<IImage> image;
    Check(item->GetImage(&image), "the image of a render item");
    ComQIPtr<IRenderItemPlacement> placement(item);
    ImageClipFrame carried{};
    if (!com::SameObject(image.Get(), child) || !placement || FAILED(placement->GetClipFrame(&carried)) ||
        carried.kind == oztImage::kClipGeometry || carried.kind == oztImage::kClipIntersection)
        return;
    const ImageClipFrame deviceClip = ClipToDevice(context, clip);
    Check(item->SetClipFrame(&clip), "the clip frame of a render item");
    Check(item->SetDeviceClipFrame(&deviceClip), "the device clip frame of a render item");
}

} // namespace imagecore
