// IImage::Render: one render item of the image runtime for the image, and
// the effects check of the draw pipeline, which renders into a list of its
// own to ask what would be drawn whether it has effects.
#include "oztImage/ChildFrame.h"
#include "oztImage/ClipFrames.h"
#include "oztImage/DeviceMapping.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/win32/hresult.h"
#include "vylimage/src/DrawPipeline.h"
#include "vylimage/src/ImageBase.h"
#include "vylimage/src/RuntimeObjects.h"

namespace vylimage {

namespace {


// The image of every item of a list, in render order.
template <class Visit>
void ForEachImage(IDisplayList* list, Visit&& visit)
{
    LONG count = 0;
    // The count or any item failing raises COztOleException from "ImageRender"; items are asked by
    // a VT_I4 index starting at 0.
    CheckRuntimeCall(list->GetCount(&count), __LINE__);
    for (LONG i = 0; i < count; ++i) {
        VARIANT index;
        VariantInit(&index);
        index.vt = VT_I4;
        index.lVal = i;
        ComPtr<IUnknown> unknown;
        CheckRuntimeCall(list->GetItem(index, &unknown), __LINE__);
        ComPtr<IRenderItem> item;
        // Each item must be a render item; any other item throws instead of being skipped.
        CheckRuntimeCall(unknown.QueryInterface(item), __LINE__);
        ComPtr<IImage> image;
        CheckRuntimeCall(item->GetImage(&image), __LINE__);
        // The visitor gets the image as returned and stops the walk by returning true.
        // EffectsCheck allows for a null image.
        if (visit(image.Get()))
            return;
    }
}

template <class Interface>
ComPtr<Interface> Ask(IUnknown* object)
{
    ComPtr<Interface> answer;
    if (object) {
        // A null object or E_NOINTERFACE gives an empty pointer; any other failure is raised
        // through _com_issue_error.
        const HRESULT hr = object->QueryInterface(uuidof<Interface>(), answer.AsVoid());
        if (FAILED(hr) && hr != E_NOINTERFACE)
            _com_issue_error(hr);
    }
    return answer;
}

} // namespace

void COztImageBase::RenderImage(IUnknown* list, IUnknown* parentItem, const ImageDrawContext& context,
                                const oztImage::Geometry& geometry, int renderFlags)
{
    // Either argument may be null or lack the interface; RenderToList then receives null for it.
    const ComPtr<IDisplayList> displayList = Ask<IDisplayList>(list);
    const ComPtr<IRenderItem> parent = Ask<IRenderItem>(parentItem);
    RenderToList(displayList.Get(), parent.Get(), context, geometry, renderFlags);
}

void COztImageBase::RenderToList(IDisplayList* list, IRenderItem* parent, const ImageDrawContext& context,
                                 const oztImage::Geometry& geometry, int renderFlags)
{
    // With kRenderOncePerList, an image the list already holds is not added again, matched by COM
    // identity.
    if ((renderFlags & oztImage::kRenderOncePerList) && list) {
        bool held = false;
        // The lambda's result both stops the walk and records the match.
        ForEachImage(list, [&](IImage* image) { return held = com::SameObject(image, GetImage()); });
        if (held)
            return;
    }
    // The anchor is found in logical geometry and then mapped to the device; the item stores the
    // logical geometry and the device geometry separately.
    const oztImage::Point anchor = oztImage::LocateChildFrame(geometry, GetChildFrameValue());
    const oztImage::Point deviceAnchor = oztImage::MapPointToDevice(context, anchor.units, anchor.x, anchor.y);
    const oztImage::Geometry deviceGeometry = oztImage::MapToDevice(context, geometry);
    // The item's clip frame is the one that clips nothing; mapped to the
    // device it stays as it is.
    const ImageClipFrame clip = oztImage::NoClip();

    // The item is built before the list is checked, so a null list still creates the runtime
    // object and then fails with E_POINTER.
    ComPtr<IRenderItem> item = CreateRuntimeObject<IRenderItem>(oztImage::CLSID_RenderItem);
    CheckRuntimeCall(item->SetParent(parent), __LINE__);
    CheckRuntimeCall(item->SetImage(GetImage()), __LINE__);
    CheckRuntimeCall(item->SetGeometry(&geometry), __LINE__);
    CheckRuntimeCall(item->SetClipFrame(&clip), __LINE__);
    CheckRuntimeCall(item->SetDeviceGeometry(&deviceGeometry), __LINE__);
    CheckRuntimeCall(item->SetDeviceClipFrame(&clip), __LINE__);
    CheckRuntimeCall(item->SetAnchor(&deviceAnchor), __LINE__);
    if (!list)
        _com_issue_error(E_POINTER);
    com::Check(list->Add(item.Get()));
}

bool EffectsCheck(COztImageBase& image, const ImageDrawContext& context, const oztImage::Geometry& geometry,
                  int drawFlags)
{
    // Explicit flags decide without rendering; kDrawEffectsPresent wins when both are set.
    if (drawFlags & oztImage::kDrawEffectsPresent)
        return true;
    if (drawFlags & oztImage::kDrawEffectsAbsent)
        return false;
    const ComPtr<IDisplayList> list = CreateRuntimeObject<IDisplayList>(oztImage::CLSID_DisplayList);
    // Renders into a throwaway list with no parent, so the walk sees only what this image would
    // add.
    image.RenderToList(list.Get(), nullptr, context, geometry, oztImage::kRenderEffectsCheck);
    bool found = false;
    ForEachImage(list.Get(), [&](IImage* item) {
        if (!item)
            return false;
        ComPtr<IImageFlags> flags;
        CheckRuntimeCall(item->QueryInterface(IID_IImageFlags, flags.AsVoid()), __LINE__);
        int bits = 0;
        CheckRuntimeCall(flags->GetFlags(&bits), __LINE__);
        // The first image flagged kImageHasEffects ends the walk; an item not answering
        // IImageFlags throws.
        return found = (bits & oztImage::kImageHasEffects) != 0;
    });
    return found;
}

} // namespace vylimage
