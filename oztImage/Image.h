// IImage, the common interface of every image element, with its event
// interface and its flags. The ids, slot order and argument records are
// shared with clients built elsewhere: a method's position below is its
// vtable slot (0-2 are IUnknown's).
#pragma once

#include "oztImage/ImageIds.h"
#include "oztImage/ImageRecords.h"
#include "platform/com/enum_string.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "platform/gdi/types.h"

// {305D0C51-B6B2-11D0-B5D8-A0332E90214F}
struct IImage : IUnknown {
    static constexpr IID iid = oztImage::ImageFamilyId(0x305D0C51);

    // 3: the instance id, made when the image is created and replaced by a load.
    STDMETHOD(GetId)(GUID* id) = 0;
    // 4-9 answer S_OK in every case; the setters mark the image modified
    // and fire IImageEvents::OnChanged.
    STDMETHOD(GetParentFrame)(oztImage::ParentFrame* frame) = 0;
    STDMETHOD(SetParentFrame)(const oztImage::ParentFrame* frame) = 0;
    STDMETHOD(GetChildFrame)(oztImage::Point* frame) = 0;
    STDMETHOD(SetChildFrame)(const oztImage::Point* frame) = 0;
    STDMETHOD(GetIntProperty)(int* value) = 0;
    STDMETHOD(SetIntProperty)(int value) = 0;
    // 10: adds a render item for the image to the display list; the list
    // is asked for IDisplayList and the parent for IRenderItem (either may
    // be null). `clipFrame` is the ImageClipFrame the image is placed
    // with, or null for no clip; the image runtime's containers read it.
    STDMETHOD(Render)(IUnknown* displayList, IUnknown* parentItem, const ImageDrawContext* context,
                      const oztImage::Geometry* geometry, void* clipFrame, int renderFlags) = 0;
    // 11: draws the image and its effects into the device context.
    STDMETHOD(Draw)(HDC dc, const ImageDrawContext* context, const oztImage::Geometry* geometry,
                    const ImageClipFrame* clip, int drawFlags) = 0;
    // 12: a new image of the same kind with a copy of the content and a new id.
    STDMETHOD(Clone)(IImage** clone) = 0;
    // 13-17: named tags. GetTag of an absent name gives VT_EMPTY and S_OK;
    // EnumTags enumerates the names as they are at the call.
    STDMETHOD(SetTag)(BSTR name, VARIANT value) = 0;
    STDMETHOD(GetTag)(BSTR name, VARIANT* value) = 0;
    STDMETHOD(RemoveTag)(BSTR name) = 0;
    STDMETHOD(ClearTags)() = 0;
    STDMETHOD(EnumTags)(IEnumString** names) = 0;

protected:
    ~IImage() = default;
};

// {305D0C55-B6B2-11D0-B5D8-A0332E90214F}: offered through a connection
// point. Every image is also such a sink itself, so that a container can
// connect to its children. All three answer S_OK.
struct IImageEvents : IUnknown {
    static constexpr IID iid = oztImage::ImageFamilyId(0x305D0C55);

    // 3: the image changed (frames, int property, tags, or a child's change).
    STDMETHOD(OnChanged)(IImage* image) = 0;
    // 4: never fired by the library; its sinks ignore it.
    STDMETHOD(OnReserved)(void* argument) = 0;
    // 5: the image has been loaded from a stream.
    STDMETHOD(OnLoaded)(IImage* image) = 0;

protected:
    ~IImageEvents() = default;
};

// {C0D9744E-EA8F-421F-8EFE-9223948BEFB0}
struct IImageFlags : IUnknown {
    static constexpr IID iid{0xC0D9744E, 0xEA8F, 0x421F, {0x8E, 0xFE, 0x92, 0x23, 0x94, 0x8B, 0xEF, 0xB0}};

    // 3: oztImage::kImageHasEffects when the image has at least one effect.
    STDMETHOD(GetFlags)(int* flags) = 0;

protected:
    ~IImageFlags() = default;
};

inline constexpr IID IID_IImage = IImage::iid;
inline constexpr IID IID_IImageEvents = IImageEvents::iid;
inline constexpr IID IID_IImageFlags = IImageFlags::iid;
