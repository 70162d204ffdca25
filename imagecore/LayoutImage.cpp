/*
 * Implements a layout element that keeps an ordered vector of keyed entries, each holding a child
 * object, an optional name and, when placed, a geometry and clip. AddChild and SetChild build an
 * entry and hand it to Put, which connects the shared events sink to the new object before putting
 * the entry at its key's position or at the end, so a change in any child reaches ChildChanged.
 * Drawing and rendering walk a copy of the entries through ForEachPlaced, which skips unplaced
 * entries and objects that are not images. Saving writes each distinct object once, matched by COM
 * identity, then the entries that refer to objects by index. Loading checks the whole record first
 * and returns a closure that replaces the entries only when it is run.
 */
#include "imagecore/LayoutImage.h"

#include <map>
#include <new>

#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"
#include "imagecore/ObjectRecord.h"
#include "oztImage/RuntimeClasses.h"

namespace imagecore {

namespace {

// More children than any layout holds mark a damaged stream.
constexpr std::uint32_t kMaxChildren = 4096;

// Asks for IUnknown because COM gives one object the same IUnknown pointer through every
// interface, so two keys holding different interface pointers of one object compare equal. A
// failed query throws through Check.
ComPtr<IUnknown> Identity(IUnknown* object)
{
    ComPtr<IUnknown> identity;
    Check(object->QueryInterface(IID_IUnknown, identity.AsVoid()), "the identity of a child");
    return identity;
}

} // namespace

// Only std::bad_alloc becomes E_OUTOFMEMORY here; any other exception from CreateInstance passes
// through unchanged.
HRESULT LayoutImage::CreateObject(REFIID riid, void** object)
{
    // A constructor that cannot allocate what it needs throws.
    try {
        return CreateInstance(riid, object);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// The sink's callback captures this, so the sink must stop calling it before the layout is
// destroyed.
LayoutImage::LayoutImage()
    : sink_(ComPtr<ChildEventsSink>::Adopt(ChildEventsSink::Create([this] { ChildChanged(); })))
{
}

LayoutImage::~LayoutImage()
{
    // Detached before the children are disconnected, so the callback that captures this is cut off
    // first.
    sink_->Detach();
    for (Entry& entry : entries_)
        Disconnect(entry);
}

const char16_t* LayoutImage::ProgId() const
{
    return u"ImageCore.LayoutImage";
}

const CLSID& LayoutImage::ClassId() const
{
    return oztImage::CLSID_LayoutImage;
}

// A linear search in drawing order. The returned pointer points into entries_, so any push_back or
// erase invalidates it.
LayoutImage::Entry* LayoutImage::Find(const ChildKey& key)
{
    for (Entry& entry : entries_) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

void LayoutImage::Connect(Entry& entry)
{
    // A null object gets cookie 0, which Disconnect relies on to skip it.
    entry.cookie = entry.object ? sink_->Connect(entry.object.Get()) : 0;
}

void LayoutImage::Disconnect(Entry& entry)
{
    if (entry.object)
        ChildEventsSink::Disconnect(entry.object.Get(), entry.cookie);
    entry.cookie = 0;
}

// Connect runs before anything is replaced, so if it throws, the existing entry and entries_ are
// untouched. A replaced entry keeps its slot, so the child keeps its place in the drawing order.
void LayoutImage::Put(Entry entry)
{
    Connect(entry);
    if (Entry* existing = Find(entry.key)) {
        Disconnect(*existing);
        *existing = std::move(entry);
    } else {
        entries_.push_back(std::move(entry));
    }
}

HRESULT LayoutImage::AddChild(VARIANT key, BSTR name, const oztImage::Geometry* geometry,
                              const ImageClipFrame* clip, IImage* child)
{
    // Checked outside Call so that null pointers return E_POINTER directly.
    if (!geometry || !child)
        return E_POINTER;
    return Call([&] {
        Entry entry;
        entry.key = ChildKey::FromVariant(key);
        // Records whether a BSTR was passed at all; SaveContent writes the name text only when
        // this is set.
        entry.named = name != nullptr;
        entry.name = NameOf(name);
        entry.object = child;
        entry.placed = true;
        entry.geometry = *geometry;
        // With no clip given, the child gets NoClip().
        entry.clip = clip ? *clip : NoClip();
        Put(std::move(entry));
        Changed();
    });
}

HRESULT LayoutImage::SetChild(VARIANT key, BSTR name, IUnknown* child)
{
    return Call([&] {
        const ChildKey childKey = ChildKey::FromVariant(key);
        Entry* existing = Find(childKey);
        // A null child removes the key. For an absent key the lambda returns before Changed, so
        // nothing is reported.
        if (!child) {
            if (!existing)
                return;
            Disconnect(*existing);
            // The index is derived from the pointer Find returned. Erasing keeps the order of the
            // remaining entries.
            entries_.erase(entries_.begin() + (existing - entries_.data()));
        } else {
            Entry entry;
            // Replacing the object under a placed key keeps where it is drawn. A new key stays
            // unplaced, so its object is stored and saved but not drawn.
            if (existing) {
                entry.placed = existing->placed;
                entry.geometry = existing->geometry;
                entry.clip = existing->clip;
            }
            entry.key = childKey;
            entry.named = name != nullptr;
            entry.name = NameOf(name);
            entry.object = child;
            Put(std::move(entry));
        }
        Changed();
    });
}

HRESULT LayoutImage::GetChild(VARIANT key, IUnknown** child)
{
    if (!child)
        return E_POINTER;
    *child = nullptr;
    // *child was nulled beforehand, so a missing key leaves the caller with a null pointer. The
    // AddRef gives the caller its own reference.
    return Call([&] {
        const Entry* entry = Find(ChildKey::FromVariant(key));
        if (!entry)
            throw ImageError(DISP_E_BADINDEX, "no child under that key");
        *child = entry->object.Get();
        (*child)->AddRef();
    });
}

void LayoutImage::CopyContent(const LayoutImage& source)
{
    // Each object is copied once, so that an object under several keys is
    // still one object in the copy. Objects that are not images are shared.
    std::map<IUnknown*, ComPtr<IUnknown>> copies;
    for (const Entry& original : source.entries_) {
        // The map is keyed by the raw identity pointer. This stays valid because source still
        // holds each object. Example: keys A and B both holding image X clone X once into X', and
        // both copied entries point to X'.
        const ComPtr<IUnknown> identity = Identity(original.object.Get());
        ComPtr<IUnknown>& copy = copies[identity.Get()];
        if (!copy) {
            ComQIPtr<IImage> image(original.object.Get());
            ComPtr<IImage> cloned;
            if (image)
                Check(image->Clone(&cloned), "copying a child of a layout");
            // A child that is not an image, or whose Clone leaves the pointer null, is shared
            // rather than copied.
            copy = cloned ? ComPtr<IUnknown>(cloned.Get()) : original.object;
        }
        Entry entry = original;
        entry.object = copy;
        // The cookie belonged to the source layout's sink. Put connects the entry to this layout's
        // sink instead.
        entry.cookie = 0;
        Put(std::move(entry));
    }
}

template <class Visit>
void LayoutImage::ForEachPlaced(const oztImage::Geometry& geometry, const ImageClipFrame& clip, Visit&& visit)
{
    // A copy: drawing a child may call back into the layout.
    const std::vector<Entry> entries = entries_;
    for (const Entry& entry : entries) {
        if (!entry.placed)
            continue;
        ComQIPtr<IImage> image(entry.object.Get());
        if (!image)
            continue;
        // Each child's geometry and clip are placed relative to the layout's geometry and
        // parentFrame_, and the child's clip is then intersected with the caller's clip.
        visit(image.Get(), PlaceInFrame(geometry, parentFrame_, entry.geometry),
              IntersectClips(clip, PlaceClipInFrame(geometry, parentFrame_, entry.clip)));
    }
}

void LayoutImage::DrawContent(const DrawPass& pass)
{
    // ownOnly passes draw none of the children.
    if (pass.ownOnly)
        return;
    ForEachPlaced(pass.geometry, pass.clip,
                  [&](IImage* child, const oztImage::Geometry& g, const ImageClipFrame& k) {
                      DrawChild(child, pass, g, k);
                  });
}

void LayoutImage::RenderChildren(IDisplayList* list, IRenderItem* item, const ImageDrawContext& context,
                                 const oztImage::Geometry& geometry, const ImageClipFrame& clip, int renderFlags)
{
    ForEachPlaced(geometry, clip, [&](IImage* child, const oztImage::Geometry& g, const ImageClipFrame& k) {
        RenderChild(child, list, item, context, g, k, renderFlags);
    });
}

void LayoutImage::SaveContent(RecordWriter& out, bool clearDirty)
{
    // A load refuses more; saving them would lose the layout at that load.
    if (entries_.size() > kMaxChildren)
        throw ImageError(kImageTooLarge, "more children than a stored layout may hold");
    std::vector<IUnknown*> objects;
    std::map<IUnknown*, DWORD> indexes;
    std::vector<DWORD> entryObjects;
    // Holds the identity references so the raw pointers used as map keys stay alive and distinct
    // through the loop.
    std::vector<ComPtr<IUnknown>> identities;
    for (const Entry& entry : entries_) {
        identities.push_back(Identity(entry.object.Get()));
        // try_emplace keeps the index from the first entry with that identity. Example: entries
        // A→X, B→Y, C→X give objects [X, Y] and entryObjects [0, 1, 0].
        const auto [at, added] = indexes.try_emplace(identities.back().Get(), static_cast<DWORD>(objects.size()));
        if (added)
            objects.push_back(entry.object.Get());
        entryObjects.push_back(at->second);
    }
    // Objects are written before entries, so a load can resolve each entry's index against objects
    // it has already read.
    out.Dword(static_cast<DWORD>(objects.size()));
    for (IUnknown* object : objects)
        WriteObjectRecord(out, object, clearDirty);
    out.Dword(static_cast<DWORD>(entries_.size()));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        entry.key.Save(out);
        out.Byte(entry.named ? 1 : 0);
        if (entry.named)
            out.Text(entry.name);
        out.Dword(entryObjects[i]);
        out.Byte(entry.placed ? 1 : 0);
        if (entry.placed) {
            out.Geometry(entry.geometry);
            out.ClipFrame(entry.clip);
        }
    }
}

std::function<void()> LayoutImage::LoadContent(RecordReader& in)
{
    const std::uint32_t objectCount = in.Count(kMaxChildren, "more objects than any layout holds");
    std::vector<ComPtr<IUnknown>> objects;
    for (std::uint32_t i = 0; i < objectCount; ++i)
        objects.push_back(ReadObjectRecord(in));
    const std::uint32_t entryCount = in.Count(kMaxChildren, "more children than any layout holds");
    std::vector<Entry> entries;
    for (std::uint32_t i = 0; i < entryCount; ++i) {
        Entry entry;
        entry.key = ChildKey::Load(in);
        // A duplicate key is rejected. The check is quadratic but bounded by kMaxChildren.
        for (const Entry& earlier : entries) {
            if (earlier.key == entry.key)
                throw ImageError(kBadImageData, "two children under one key");
        }
        const BYTE named = in.Byte();
        if (named > 1)
            throw ImageError(kBadImageData, "a layout of an unknown form");
        entry.named = named == 1;
        if (entry.named)
            entry.name = in.Text();
        const DWORD index = in.Dword();
        // An index must name one of the objects read above; 0 to objectCount-1 are valid.
        if (index >= objects.size())
            throw ImageError(kBadImageData, "a child that names no stored object");
        entry.object = objects[index];
        const BYTE placed = in.Byte();
        if (placed > 1)
            throw ImageError(kBadImageData, "a layout of an unknown form");
        entry.placed = placed == 1;
        if (entry.placed) {
            entry.geometry = in.Geometry();
            entry.clip = in.ClipFrame();
        }
        entries.push_back(std::move(entry));
    }
    // Nothing in entries_ changes until the caller runs this closure, so a read that throws
    // partway leaves the layout as it was. Loaded entries have cookie 0, and Put connects them.
    return [this, entries = std::move(entries)]() mutable {
        for (Entry& entry : entries_)
            Disconnect(entry);
        entries_.clear();
        for (Entry& entry : entries)
            Put(std::move(entry));
    };
}

} // namespace imagecore
