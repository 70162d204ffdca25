/*
 * Implements the shared image core: identity and reference counting for every interface part, the
 * value setters, effect list replacement, and firing events to the connected IImageEvents sinks.
 * The setters here mark the image modified without comparing values, except SetEffects, which
 * compares first.
 */
#include "vylimage/src/ImageBase.h"

#include "oztImage/TagNames.h"
#include "platform/com/guid.h"
#include "platform/win32/hresult.h"

namespace vylimage {

namespace {

constexpr char kSource[] = "ImageBase";

GUID NewInstanceId()
{
    GUID id{};
    const HRESULT hr = CoCreateGuid(&id);
    if (FAILED(hr))
        ThrowOleException(hr, kSource, __LINE__);
    return id;
}


} // namespace

COztImageBase::COztImageBase() : id_(NewInstanceId())
{
    connectionPoints_.AddConnectionPoint(&eventsPoint_);
}

// PartOwner is built fresh and refs_ starts at 1, so the clone shares no count or sinks with the
// source.
COztImageBase::COztImageBase(const COztImageBase& source)
    : PartOwner(),
      id_(NewInstanceId()),
      parentFrame_(source.parentFrame_),
      childFrame_(source.childFrame_),
      intProperty_(source.intProperty_),
      tags_(source.tags_)
{
    connectionPoints_.AddConnectionPoint(&eventsPoint_);
    // Inside a constructor this call resolves to COztImageBase::SetEffects; the list starts empty,
    // so any effects make a change.
    SetEffects(source.GetEffects());
}

COztImageBase::~COztImageBase()
{
    eventsPoint_.DisconnectAll();
}

HRESULT COztImageBase::InternalQueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // IUnknown and IImage return the same part, so identity checks through IUnknown match the
    // IImage pointer.
    if (riid == IID_IUnknown || riid == IID_IImage)
        *object = static_cast<IImage*>(&image_);
    else if (riid == IID_IImageEvents)
        *object = static_cast<IImageEvents*>(&eventsSink_);
    else if (riid == IID_IImageFlags)
        *object = static_cast<IImageFlags*>(&flags_);
    else if (riid == IID_IConnectionPointContainer)
        *object = static_cast<IConnectionPointContainer*>(&connectionPoints_);
    else if (riid == IID_IImagePersistStream)
        *object = static_cast<IImagePersistStream*>(&persist_);
    else if (riid == IID_IImageEffectible && IsEffectible())
        *object = static_cast<IImageEffectible*>(&effectible_);
    else
        *object = QueryKindInterface(riid);
    // A reference is added only on success; on failure *object stays null.
    if (!*object)
        return E_NOINTERFACE;
    InternalAddRef();
    return S_OK;
}

ULONG COztImageBase::InternalAddRef()
{
    return ++refs_;
}

// Example: CreateImageObject starts at 1, a successful query makes 2 and its release leaves 1 for
// the caller; after a failed query that release reaches 0 and deletes the image.
ULONG COztImageBase::InternalRelease()
{
    const ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

void COztImageBase::SetParentFrameValue(const oztImage::ParentFrame& frame)
{
    parentFrame_ = frame;
    modified_ = true;
}

void COztImageBase::SetChildFrameValue(const oztImage::Point& frame)
{
    childFrame_ = frame;
    modified_ = true;
}

void COztImageBase::SetIntPropertyValue(int value)
{
    intProperty_ = value;
    modified_ = true;
}

void COztImageBase::SetTagValue(const std::u16string& name, const VARIANT& value)
{
    // The stream carries effects under this name, so a tag with it would clash; StorableTagValue
    // runs before Set, so a refused value changes nothing.
    if (name == kEffectsTagName)
        ThrowOleException(E_INVALIDARG, kSource, __LINE__);
    tags_.Set(name, StorableTagValue(value));
    modified_ = true;
}

void COztImageBase::RemoveTagValue(const std::u16string& name)
{
    tags_.Remove(name);
    modified_ = true;
}

void COztImageBase::ClearTagValues()
{
    tags_.Clear();
    modified_ = true;
}

ComPtr<IEnumString> COztImageBase::CreateTagEnumerator() const
{
    ComPtr<IEnumString> enumerator;
    const HRESULT hr = oztImage::CreateTagNameEnumerator(tags_.Names(), &enumerator);
    if (FAILED(hr))
        ThrowOleException(hr, kSource, __LINE__);
    return enumerator;
}

void COztImageBase::SetEffects(const EffectEntries& effects)
{
    const EffectEntries& current = effects_.All();
    // Compared by object and order: the same two effects swapped count as a change, two empty
    // lists do not.
    bool same = current.size() == effects.size();
    for (size_t i = 0; same && i < effects.size(); ++i)
        same = com::SameObject(current[i].Get(), effects[i].Get());
    if (same)
        return;
    effects_.Replace(effects);
    modified_ = true;
}

void COztImageBase::Fire(void (*call)(IImageEvents*, IImage*))
{
    // A sink may let go of the last reference to the image while it is called.
    const ComPtr<IImage> keep(GetImage());
    for (const ComPtr<IUnknown>& sink : eventsPoint_.Sinks()) {
        ComPtr<IImageEvents> events;
        if (SUCCEEDED(sink.QueryInterface(events)) && events)
            call(events.Get(), GetImage());
    }
}

void COztImageBase::FireChanged()
{
    // A lambda without captures converts to the function pointer Fire takes.
    Fire([](IImageEvents* events, IImage* image) { events->OnChanged(image); });
}

void COztImageBase::FireLoaded()
{
    Fire([](IImageEvents* events, IImage* image) { events->OnLoaded(image); });
}

void COztImageBase::OnChildChanged()
{
    // If firing leads a child to report again, the nested call returns here rather than firing
    // once more.
    if (eventGuard_)
        return;
    eventGuard_ = true;
    // Reset clears the guard on every exit, a throw from FireChanged included, so later changes
    // are still reported.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{eventGuard_};
    FireChanged();
}

} // namespace vylimage
