// The COM face of an element kind: IImage with IRenderIcm, IImageEvents (as
// a sink), IImageFlags, IImageEffectible, IImagePersistStream, the
// runtime's IElementOwnDraw and a connection point for IImageEvents, on top
// of the shared ImageElement. A kind derives from
// ElementObject<Kind, KindInterfaces...> and implements the hooks of
// ImageElement and its own interfaces.
#pragma once

#include <new>
#include <string>

#include "imagecore/ChildPlacement.h"
#include "imagecore/CompositionCall.h"
#include "imagecore/ElementOwnDraw.h"
#include "imagecore/ImageElement.h"
#include "imagecore/Module.h"
#include "oztImage/ImageEffectible.h"
#include "oztImage/ImageFlags.h"
#include "oztImage/ImagePersistStream.h"
#include "oztImage/TagNames.h"
#include "platform/com/bstr.h"
#include "platform/com/object.h"
#include "platform/gdi/drawing_objects.h"

namespace imagecore {

// The COM object of an element kind. Simple getters and setters work directly on the ImageElement
// fields. Every method that can throw runs its body through Call, which uses CompositionCall with
// ProgId as the error source. Render, Draw, Load, Save and child notifications are forwarded to
// the ImageElement hooks (RenderElement, DrawElement, LoadElement, SaveElement, ChildChanged). Tag
// changes and frame changes call Changed, while effect edits only set modified_.
template <class Derived, class... Kinds>
class ElementObject
    : public com::Object<Derived, IRenderIcm, Kinds..., IImageEvents, IImageFlags, IImageEffectible,
                         IImagePersistStream, IElementOwnDraw, com::ConnectionPointContainer>,
      public ImageElement {
public:
    // The cast picks the IRenderIcm base, so every IImage pointer the object hands out, including
    // clones, comes through that one base among the many interfaces.
    IImage* Self() override { return static_cast<IRenderIcm*>(this); }

    // ---- IImage ----
    STDMETHOD(GetId)(GUID* id) override { return Out(id, id_); }
    STDMETHOD(GetParentFrame)(oztImage::ParentFrame* frame) override { return Out(frame, parentFrame_); }
    // Store assigns the new frame before Changed runs, so if Changed fails the value is still
    // kept.
    STDMETHOD(SetParentFrame)(const oztImage::ParentFrame* frame) override { return Store(frame, parentFrame_); }
    STDMETHOD(GetChildFrame)(oztImage::Point* frame) override { return Out(frame, childFrame_); }
    STDMETHOD(SetChildFrame)(const oztImage::Point* frame) override { return Store(frame, childFrame_); }
    STDMETHOD(GetIntProperty)(int* value) override { return Out(value, intProperty_); }
    STDMETHOD(SetIntProperty)(int value) override { return Store(&value, intProperty_); }

    // The fifth argument, when given, is the clip frame (ImageClipFrame) the
    // element is placed with.
    STDMETHOD(Render)(IUnknown* list, IUnknown* parentItem, const ImageDrawContext* context,
                      const oztImage::Geometry* geometry, void* clip, int renderFlags) override
    {
        // The untyped clip argument is read as an ImageClipFrame pointer, and null is passed on
        // unchanged.
        return Call([&] {
            RenderElement(list, parentItem, context, geometry, static_cast<const ImageClipFrame*>(clip),
                          renderFlags);
        });
    }
    STDMETHOD(Draw)(HDC dc, const ImageDrawContext* context, const oztImage::Geometry* geometry,
                    const ImageClipFrame* clip, int drawFlags) override
    {
        // Plain Draw passes no callback and includes the placed elements (ownOnly false).
        return DrawCall(dc, context, geometry, clip, drawFlags, nullptr, false);
    }
    STDMETHOD(Clone)(IImage** clone) override
    {
        if (!clone)
            return E_POINTER;
        *clone = nullptr;
        return Call([&] {
            // The copy is held by a ComPtr, so if CopyCommon or CopyContent throws it is released
            // and *clone stays null.
            ComPtr<Derived> copy = ComPtr<Derived>::Adopt(Derived::Create());
            // Shared state is copied first, then the kind's own content, both from this object.
            copy->CopyCommon(*this);
            copy->CopyContent(static_cast<const Derived&>(*this));
            *clone = copy->Self();
            (*clone)->AddRef();
        });
    }
    STDMETHOD(SetTag)(BSTR name, VARIANT value) override
    {
        return Call([&] {
            // NameOf turns a null BSTR into the empty name, so a null name and an empty name refer
            // to the same tag.
            tags_.Set(NameOf(name), value);
            Changed();
        });
    }
    STDMETHOD(GetTag)(BSTR name, VARIANT* value) override
    {
        if (!value)
            return E_POINTER;
        // The out VARIANT is initialised before the lookup, so the caller can clear it even when
        // the lookup throws.
        VariantInit(value);
        return Call([&] {
            const _variant_t tag = tags_.Get(NameOf(name));
            // VariantCopy gives the caller its own copy; the local _variant_t releases its value
            // when it goes out of scope.
            Check(VariantCopy(value, &tag), "copying a tag");
        });
    }
    STDMETHOD(RemoveTag)(BSTR name) override
    {
        return Call([&] {
            tags_.Remove(NameOf(name));
            Changed();
        });
    }
    STDMETHOD(ClearTags)() override
    {
        return Call([&] {
            tags_.Clear();
            Changed();
        });
    }
    STDMETHOD(EnumTags)(IEnumString** names) override
    {
        if (!names)
            return E_POINTER;
        *names = nullptr;
        return Call([&] { Check(oztImage::CreateTagNameEnumerator(tags_.Names(), names), "a tag enumerator"); });
    }

    // ---- IRenderIcm ----
    STDMETHOD(DrawIcm)(HDC dc, const ImageDrawContext* context, const oztImage::Geometry* geometry,
                       const ImageClipFrame* clip, int drawFlags, oztImage::IRenderIcmCallback* callback) override
    {
        return DrawCall(dc, context, geometry, clip, drawFlags, callback, false);
    }

    // ---- IElementOwnDraw ----
    STDMETHOD(DrawOwn)(HDC dc, const ImageDrawContext* context, const oztImage::Geometry* geometry,
                       const ImageClipFrame* clip, int drawFlags, oztImage::IRenderIcmCallback* callback) override
    {
        // This is the only path with ownOnly true, so a render item draws just what the element
        // paints itself.
        return DrawCall(dc, context, geometry, clip, drawFlags, callback, true);
    }

    // ---- IImageEvents, as the sink of the elements placed in this one ----
    STDMETHOD(OnChanged)(IImage*) override
    {
        // A change in a placed element goes to ChildChanged; the other two sink methods accept
        // their events and do nothing.
        return Call([&] { ChildChanged(); });
    }
    STDMETHOD(OnReserved)(void*) override { return S_OK; }
    STDMETHOD(OnLoaded)(IImage*) override { return S_OK; }

    // ---- IImageFlags ----
    STDMETHOD(GetFlags)(int* flags) override
    {
        // The flags depend only on the effects list: kImageHasEffects when it holds any effect,
        // otherwise 0.
        return Out(flags, effects_.Empty() ? 0 : static_cast<int>(oztImage::kImageHasEffects));
    }

    // ---- IImageEffectible: every change marks the element modified ----
    STDMETHOD(Add)(IImageEffect* effect) override { return Edit([&](bool& c) { return effects_.Add(effect, c); }); }
    STDMETHOD(Insert)(int index, IImageEffect* effect) override
    {
        return Edit([&](bool& c) { return effects_.Insert(index, effect, c); });
    }
    STDMETHOD(Remove)(int index) override { return Edit([&](bool& c) { return effects_.Remove(index, c); }); }
    STDMETHOD(Swap)(int a, int b) override { return Edit([&](bool& c) { return effects_.Swap(a, b, c); }); }
    STDMETHOD(Clear)() override { return Edit([&](bool& c) { return effects_.Clear(c); }); }
    STDMETHOD(MoveUp)(int index) override { return Edit([&](bool& c) { return effects_.MoveUp(index, c); }); }
    STDMETHOD(MoveDown)(int index) override { return Edit([&](bool& c) { return effects_.MoveDown(index, c); }); }
    STDMETHOD(MoveToFront)(int index) override
    {
        return Edit([&](bool& c) { return effects_.MoveToFront(index, c); });
    }
    STDMETHOD(MoveTowardEnd)(int index) override
    {
        return Edit([&](bool& c) { return effects_.MoveTowardEnd(index, c); });
    }
    STDMETHOD(GetCount)(int* count) override { return Out(count, effects_.Count()); }
    // GetItem only reads, so it neither goes through Edit nor marks the element.
    STDMETHOD(GetItem)(int index, IImageEffect** effect) override { return effects_.Item(index, effect); }

    // ---- IImagePersistStream ----
    STDMETHOD(GetClassID)(CLSID* clsid) override { return Out(clsid, ClassId()); }
    // S_OK means there are unsaved changes and S_FALSE means there are none, as IPersistStream
    // defines it; modified_ is set by Edit.
    STDMETHOD(IsDirty)() override { return modified_ ? S_OK : S_FALSE; }
    STDMETHOD(Load)(IStream* stream) override
    {
        if (!stream)
            return E_POINTER;
        return Call([&] { LoadElement(stream); });
    }
    STDMETHOD(Save)(IStream* stream, BOOL clearDirty) override
    {
        if (!stream)
            return E_POINTER;
        return Call([&] { SaveElement(stream, clearDirty != FALSE); });
    }
    // The maximum size is never reported: a null pointer gives E_POINTER, and any other pointer
    // gives E_NOTIMPL.
    STDMETHOD(GetSizeMax)(ULARGE_INTEGER* size) override { return size ? E_NOTIMPL : E_POINTER; }

protected:
    // The connection point is built with this object's IUnknown and registered with the container,
    // so clients can find it for IImageEvents.
    ElementObject() : events_(this->GetUnknown(), this, IImageEvents::iid) { this->AddConnectionPoint(&events_); }
    // Every advised sink is disconnected before the object goes away.
    ~ElementObject() override { events_.DisconnectAll(); }

    com::ConnectionPoint& ImageEvents() override { return events_; }

    // Runs a body that throws, as a COM method.
    template <class Body>
    HRESULT Call(Body&& body)
    {
        // A body that returns normally gives S_OK; anything it throws becomes an HRESULT with
        // ProgId as the source.
        return CompositionCall(ProgId(), [&]() -> HRESULT {
            body();
            return S_OK;
        });
    }

    static std::u16string NameOf(BSTR name)
    {
        // SysStringLen is used instead of a terminator, so a name with embedded nulls keeps its
        // full length.
        return name ? std::u16string(name, SysStringLen(name)) : std::u16string();
    }

private:
    template <class T, class V>
    static HRESULT Out(T* out, const V& value)
    {
        if (!out)
            return E_POINTER;
        *out = value;
        return S_OK;
    }

    template <class T>
    HRESULT Store(const T* value, T& field)
    {
        // A null pointer changes no field and raises no change.
        if (!value)
            return E_POINTER;
        field = *value;
        return Call([&] { Changed(); });
    }

    template <class Operation>
    HRESULT Edit(Operation&& operation)
    {
        bool changed = false;
        // hr starts as E_OUTOFMEMORY so that a bad_alloc thrown by the operation is reported as
        // that code.
        HRESULT hr = E_OUTOFMEMORY;
        try {
            hr = operation(changed);
        } catch (const std::bad_alloc&) {
            // The list is as it was: vector insertions change nothing when
            // they cannot allocate.
        }
        // Only the changed flag decides, whatever the HRESULT is. No change event is raised here,
        // unlike Store and the tag methods.
        if (changed)
            modified_ = true;
        return hr;
    }

    HRESULT DrawCall(HDC dc, const ImageDrawContext* context, const oztImage::Geometry* geometry,
                     const ImageClipFrame* clip, int drawFlags, oztImage::IRenderIcmCallback* callback, bool ownOnly)
    {
        if (!context || !geometry)
            return E_POINTER;
        // A null, stale or non-DC handle is rejected here, before any drawing state is built.
        const DWORD type = GetObjectType(dc);
        if (type != OBJ_DC && type != OBJ_MEMDC)
            return E_INVALIDARG;
        return Call([&] {
            DrawPass pass;
            pass.dc = dc;
            pass.context = context;
            // The geometry and clip are copied into the pass, so only dc, context and callback
            // still refer to the caller's objects.
            pass.geometry = *geometry;
            // A missing clip frame means drawing unclipped.
            pass.clip = clip ? *clip : NoClip();
            pass.flags = drawFlags;
            pass.callback = callback;
            pass.ownOnly = ownOnly;
            DrawElement(pass);
        });
    }

    ModuleLock moduleLock_;
    com::ConnectionPoint events_;
};

} // namespace imagecore
