// COztImageBase: what every image kind of the library has and does. It
// holds the instance id, the parent and child frames, the int property, the
// tags, the ordered effects, the modified flag and the event connection
// point; it answers IImage, IImageEvents (as a sink a container connects to
// its children), IImageFlags and IConnectionPointContainer, and, for the
// kinds that ask, IImagePersistStream and IImageEffectible; it drives the
// draw and render pipeline and the common part of the persisted form.
//
// A kind derives from it and supplies, through the virtual operations
// below: its ProgID text, class id, schema word and source name, its own
// drawing (DrawContent), its clone (a copy construction, see CloneAs), its
// content in the persisted form, and its kind interface (QueryKindInterface,
// usually one InterfacePart). Its class factory creates it with
// CreateImageObject<Kind>.
//
// Images are apartment-threaded: used by the thread that made them.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "oztImage/DisplayList.h"
#include "oztImage/EffectList.h"
#include "oztImage/Image.h"
#include "oztImage/ImageEffectible.h"
#include "oztImage/ImageFlags.h"
#include "oztImage/ImagePersistStream.h"
#include "platform/com/com_ptr.h"
#include "platform/com/connection_point_impl.h"
#include "vylimage/src/ComErrorMapping.h"
#include "vylimage/src/InterfacePart.h"
#include "vylimage/src/Module.h"
#include "vylimage/src/TagTable.h"

namespace vylimage {

class COztArchive;
class COztRenderDC;

// The tag name under which an image's effects travel in its stream (a tab,
// then "{effects}"). The image's own tags never hold it.
inline constexpr const char16_t* kEffectsTagName = u"\t{effects}";

// Rotation capabilities of a kind (GetRotationCaps).
inline constexpr int kRotatesQuarterTurns = 2; // draws 0.25, 0.5 and 0.75 itself
inline constexpr int kRotatesAnyAngle = 4;     // draws every other angle itself

class COztImageBase : public PartOwner {
public:
    using EffectEntries = oztImage::EffectList::Entries;

    // ---- identity and reference count (the parts delegate here) ----
    HRESULT InternalQueryInterface(REFIID riid, void** object) override;
    ULONG InternalAddRef() override;
    ULONG InternalRelease() override;
    // The image's IImage, which is also its IUnknown (no reference added).
    IImage* GetImage() { return &image_; }

    // ---- the virtual operations of every image ----
    virtual GUID GetIdValue() const { return id_; }
    // Not marked modified.
    virtual void SetIdValue(const GUID& id) { id_ = id; }
    virtual oztImage::ParentFrame GetParentFrameValue() const { return parentFrame_; }
    virtual void SetParentFrameValue(const oztImage::ParentFrame& frame);
    virtual oztImage::Point GetChildFrameValue() const { return childFrame_; }
    virtual void SetChildFrameValue(const oztImage::Point& frame);
    virtual int GetIntPropertyValue() const { return intProperty_; }
    virtual void SetIntPropertyValue(int value);
    // Stores a storable copy of the value (see StorableTagValue); the name
    // of the effects tag is refused (E_INVALIDARG).
    virtual void SetTagValue(const std::u16string& name, const VARIANT& value);
    virtual _variant_t GetTagValue(const std::u16string& name) const { return tags_.Get(name); }
    virtual ComPtr<IEnumString> CreateTagEnumerator() const;
    virtual void SetModified(bool modified) { modified_ = modified; }
    virtual bool IsModified() const { return modified_; }
    // The kind's ProgID text; also the source of its error information.
    virtual const char16_t* GetProgIdText() const = 0;
    virtual int GetRotationCaps() const { return 0; }
    virtual EffectEntries GetEffects() const { return effects_.All(); }
    // Replaces the list unless it holds the same objects in the same order;
    // a replacement marks the image modified.
    virtual void SetEffects(const EffectEntries& effects);
    // The common rendering (DrawPipeline.h); a kind keeps it.
    virtual void RenderToList(IDisplayList* list, IRenderItem* parent, const ImageDrawContext& context,
                              const oztImage::Geometry& geometry, int renderFlags);
    // The kind's own drawing on the surface's drawing DC, for one band: the
    // context's device rectangle is the band, the geometry has rotation 0
    // when the pipeline turns the DC for the kind, and the flags are the
    // caller's with 0x8000 and 0x0100 set and 0x0200 cleared. A kind begins
    // with the visibility test (Visibility.h) and leaves the DC as it was.
    virtual void DrawContent(COztRenderDC& surface, const ImageDrawContext& context,
                             const oztImage::Geometry& geometry, const ImageClipFrame& clip, int drawFlags) = 0;
    // A new object of the kind made by copy construction (CloneAs).
    virtual ComPtr<IImage> CloneObject() const = 0;
    virtual void RemoveTagValue(const std::u16string& name);
    virtual void ClearTagValues();
    // A change reported by a child: fired on as the image's own, once.
    virtual void OnChildChanged();
    virtual const CLSID& GetKindClassId() const = 0;

    // ---- persistence of the kind ----
    // 0x0200 or 0x0100; a load requires the high byte.
    virtual WORD GetSchemaWord() const = 0;
    // The source name of the kind's error texts ("ImageFill").
    virtual const char* GetSourceName() const = 0;
    virtual void SaveContent(COztArchive&) const {}
    // Reads the kind's content without changing the image; the action it
    // answers puts the content in place once the whole record was read.
    virtual std::function<void()> LoadContent(COztArchive&) { return {}; }

    // ---- the kind's interfaces ----
    // The kind interface part (and any further one) for riid, or null.
    virtual void* QueryKindInterface(REFIID) { return nullptr; }
    // Whether the kind answers IImageEffectible.
    virtual bool IsEffectible() const { return false; }

    // ---- operations the interfaces share; failures throw ----
    void DrawImage(HDC dc, const ImageDrawContext& context, const oztImage::Geometry& geometry,
                   const ImageClipFrame& clip, int drawFlags);
    void RenderImage(IUnknown* list, IUnknown* parentItem, const ImageDrawContext& context,
                     const oztImage::Geometry& geometry, int renderFlags);
    void SaveImage(IStream* stream, bool clearDirty);
    void LoadImage(IStream* stream);
    void FireChanged();
    void FireLoaded();
    bool HasEffects() const { return !effects_.Empty(); }

    // Runs the body of an interface method under the COM error mapping.
    template <class Body>
    HRESULT Method(Body&& body) noexcept
    {
        return ImageMethod(GetProgIdText(), std::forward<Body>(body));
    }

protected:
    // A new image with the defaults: a new id, parent frame 1 x 1 and child
    // frame at the centre (both in fractions of the parent), int property
    // 2, no tags, no effects, not modified.
    COztImageBase();
    // A clone: a new id, the source's frames, int property and tags, and its
    // effect objects (so it is modified exactly when the source has
    // effects); no event sinks.
    COztImageBase(const COztImageBase& source);
    COztImageBase& operator=(const COztImageBase&) = delete;
    virtual ~COztImageBase();

private:
    class XImage : public InterfacePart<IImage> {
    public:
        using InterfacePart::InterfacePart;
        STDMETHOD(GetId)(GUID* id) override;
        STDMETHOD(GetParentFrame)(oztImage::ParentFrame* frame) override;
        STDMETHOD(SetParentFrame)(const oztImage::ParentFrame* frame) override;
        STDMETHOD(GetChildFrame)(oztImage::Point* frame) override;
        STDMETHOD(SetChildFrame)(const oztImage::Point* frame) override;
        STDMETHOD(GetIntProperty)(int* value) override;
        STDMETHOD(SetIntProperty)(int value) override;
        STDMETHOD(Render)(IUnknown* list, IUnknown* parentItem, const ImageDrawContext* context,
                          const oztImage::Geometry* geometry, void* unused, int renderFlags) override;
        STDMETHOD(Draw)(HDC dc, const ImageDrawContext* context, const oztImage::Geometry* geometry,
                        const ImageClipFrame* clip, int drawFlags) override;
        STDMETHOD(Clone)(IImage** clone) override;
        STDMETHOD(SetTag)(BSTR name, VARIANT value) override;
        STDMETHOD(GetTag)(BSTR name, VARIANT* value) override;
        STDMETHOD(RemoveTag)(BSTR name) override;
        STDMETHOD(ClearTags)() override;
        STDMETHOD(EnumTags)(IEnumString** names) override;

    private:
        COztImageBase& Image() { return static_cast<COztImageBase&>(owner_); }
    };

    class XImageEventsSink : public InterfacePart<IImageEvents> {
    public:
        using InterfacePart::InterfacePart;
        STDMETHOD(OnChanged)(IImage* image) override;
        STDMETHOD(OnReserved)(void* argument) override;
        STDMETHOD(OnLoaded)(IImage* image) override;
    };

    class XImageFlags : public InterfacePart<IImageFlags> {
    public:
        using InterfacePart::InterfacePart;
        STDMETHOD(GetFlags)(int* flags) override;
    };

    class XImageEffectible : public InterfacePart<IImageEffectible> {
    public:
        using InterfacePart::InterfacePart;
        STDMETHOD(Add)(IImageEffect* effect) override;
        STDMETHOD(Insert)(int index, IImageEffect* effect) override;
        STDMETHOD(Remove)(int index) override;
        STDMETHOD(Swap)(int a, int b) override;
        STDMETHOD(Clear)() override;
        STDMETHOD(MoveUp)(int index) override;
        STDMETHOD(MoveDown)(int index) override;
        STDMETHOD(MoveToFront)(int index) override;
        STDMETHOD(MoveTowardEnd)(int index) override;
        STDMETHOD(GetCount)(int* count) override;
        STDMETHOD(GetItem)(int index, IImageEffect** effect) override;

    private:
        COztImageBase& Image() { return static_cast<COztImageBase&>(owner_); }
        // Runs a list operation; a change marks the image modified, an
        // index out of range raises E_INVALIDARG.
        template <class Operation>
        HRESULT Edit(Operation&& operation);
    };

    class XImagePersistStream : public InterfacePart<IImagePersistStream> {
    public:
        using InterfacePart::InterfacePart;
        STDMETHOD(GetClassID)(CLSID* classId) override;
        STDMETHOD(IsDirty)() override;
        STDMETHOD(Load)(IStream* stream) override;
        STDMETHOD(Save)(IStream* stream, BOOL clearDirty) override;
        STDMETHOD(GetSizeMax)(ULARGE_INTEGER* size) override;

    private:
        COztImageBase& Image() { return static_cast<COztImageBase&>(owner_); }
    };

    class XConnectionPoints : public com::ConnectionPointContainer {
    public:
        explicit XConnectionPoints(PartOwner& owner) : owner_(owner) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
        {
            return owner_.InternalQueryInterface(riid, object);
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return owner_.InternalAddRef(); }
        ULONG STDMETHODCALLTYPE Release() override { return owner_.InternalRelease(); }
        using ConnectionPointContainer::AddConnectionPoint;

    private:
        PartOwner& owner_;
    };

    void Fire(void (*call)(IImageEvents*, IImage*));

    ModuleLock moduleLock_;
    std::atomic<ULONG> refs_{1};
    GUID id_{};
    oztImage::ParentFrame parentFrame_;
    oztImage::Point childFrame_;
    int intProperty_ = 2;
    CTagTable tags_;
    oztImage::EffectList effects_;
    bool modified_ = false;
    // Set while the image fires OnChanged on behalf of a child.
    bool eventGuard_ = false;

    XImage image_{*this};
    XImageEventsSink eventsSink_{*this};
    XImageFlags flags_{*this};
    XImageEffectible effectible_{*this};
    XImagePersistStream persist_{*this};
    XConnectionPoints connectionPoints_{*this};
    com::ConnectionPoint eventsPoint_{&image_, &connectionPoints_, IID_IImageEvents};
};

// The creation function of a kind's class factory.
template <class Kind>
HRESULT CreateImageObject(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    Kind* image = new (std::nothrow) Kind();
    if (!image)
        return E_OUTOFMEMORY;
    const HRESULT hr = image->InternalQueryInterface(riid, object);
    image->InternalRelease();
    return hr;
}

// A kind's CloneObject: a copy of the source, as its IImage.
template <class Kind>
ComPtr<IImage> CloneAs(const Kind& source)
{
    Kind* copy = new Kind(source);
    return ComPtr<IImage>::Adopt(copy->GetImage());
}

// The value a tag stores for the value given: the types the persisted form
// keeps are stored as they are; the other integer types become VT_I2, VT_I4
// or (when only a double holds them exactly) VT_R8; anything else (objects,
// arrays, references, decimals, integers too large for a double) is refused
// with DISP_E_BADVARTYPE or DISP_E_OVERFLOW, so that a save never writes a
// value it cannot read back.
_variant_t StorableTagValue(const VARIANT& value);

} // namespace vylimage
