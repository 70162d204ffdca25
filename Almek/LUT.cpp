/*
 * Keeps named LUT objects of the image runtime in lists that any thread may use, writes them
 * through an Archive, and stores the process's two lists as binary profile values. An entry holds
 * either a live ILut or, when loading failed, the raw stored bytes, and writes whichever it has,
 * so data the runtime cannot read still comes back out on the next write. Each list puts itself in
 * a process-wide registry when it is made, and LUTStore::Clear walks that registry to empty every
 * list at once. Lists copy their entries out under their mutex and do archive and COM work without
 * holding it.
 */
#include "Almek/LUT.h"

#include <algorithm>
#include <utility>

#include "Almek/Archive.h"
#include "Almek/ObjectID.h"
#include "oztImage/Lut.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/activation.h"
#include "platform/com/com_error.h"
#include "platform/com/memory_stream.h"
#include "platform/com/ole_run.h"
#include "platform/com/persist.h"
#include "platform/mfc/profile.h"

namespace {

// Only the high byte is compared on reading, so any 0x01xx schema is accepted.
constexpr WORD kListSchema = 0x0100;
// Written between the name and the byte count; a read that finds another byte here throws
// BadSchema.
constexpr BYTE kObjectMarker = '*';
constexpr const WCHAR* kSection = u"LUTs";
constexpr DWORD kGrowStep = 4000;
// The object's stream form (class id, then its data); empty when it cannot
// be saved.
std::vector<BYTE> SaveObject(ILut* object)
{
    ComPtr<IStream> stream;
    if (FAILED(CreateMemoryStream(&stream)))
        return {};
    ComPtr<IPersistStream> persist;
    if (FAILED(object->QueryInterface(IID_IPersistStream, persist.AsVoid())) ||
        FAILED(OleSaveToStream(persist, stream)))
        return {};
    ULARGE_INTEGER position{};
    LARGE_INTEGER zero{};
    // Seeking by zero from the current position reports how many bytes the save wrote, and only
    // that many are copied out of the memory buffer.
    if (FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &position)))
        return {};
    const com::MemoryStream* memory = AsMemoryStream(stream);
    // The 32-bit limit matches the DWORD byte count that the entry writes before the data.
    if (!memory || position.QuadPart > memory->Size() || position.QuadPart > 0xFFFFFFFFull)
        return {};
    return std::vector<BYTE>(memory->Data(), memory->Data() + position.QuadPart);
}

// ---- The registry of lists ----

struct ListRegistry {
    std::mutex mutex;
    std::vector<LUTList*> lists;
};

// Made by the first list, so it outlives every list made after it,
// including the store's.
ListRegistry& Registry()
{
    static ListRegistry registry;
    return registry;
}

void LoadList(LUTList& list, const WCHAR* entry)
{
    std::vector<BYTE> data;
    // With no stored value the list is left untouched.
    if (!GetProfileBinary(kSection, entry, data))
        return;
    try {
        ArchiveMemory archive(data.data(), static_cast<DWORD>(data.size()));
        archive >> list;
    } catch (...) {
        // A damaged value leaves the list as far as it was read.
    }
}

void SaveList(const LUTList& list, const WCHAR* entry)
{
    try {
        ArchiveMemory archive(kGrowStep);
        archive << list;
        // Written only after the whole list was archived, so a throw partway stores no truncated
        // value.
        WriteProfileBinary(kSection, entry, archive.Data(), archive.Size());
    } catch (...) {
        // Nothing is stored for a list that cannot be written.
    }
}

} // namespace

// ---- LUTValues ----

bool LUTValues::ApplyTo(ComPtr<IUnknown> image) const
{
    // An empty table succeeds without querying the image at all.
    if (IsEmpty())
        return true;
    ComPtr<IImageLut> lut;
    // The image is taken by value, so its reference is released when this returns, on every path.
    if (!image || FAILED(image.QueryInterface(lut)) || !lut)
        return false;
    const HRESULT hr = lut->SetLut(*this);
    if (FAILED(hr))
        _com_issue_errorex(hr, lut, IID_IImageLut);
    return true;
}

// ---- LUTEntry ----

LUTEntry::LUTEntry() = default;

LUTEntry::LUTEntry(CString id, CString name, bool modeFlag)
    : id_(std::move(id)), name_(std::move(name)), modeFlag_(modeFlag)
{
}

LUTEntry::LUTEntry(const LUTEntry& other) = default;
LUTEntry& LUTEntry::operator=(const LUTEntry& other) = default;
LUTEntry::~LUTEntry() = default;

bool LUTEntry::HasObject() const { return object_ != nullptr; }

// On failure object_ and unloaded_ keep their values; on success the kept bytes are dropped, since
// the live object now stands for them.
HRESULT LUTEntry::LoadObject(const std::vector<BYTE>& data)
{
    ComPtr<IStream> stream;
    HRESULT hr = CreateMemoryStreamOnBytes(data.data(), static_cast<ULONG>(data.size()), &stream);
    if (FAILED(hr))
        return hr;
    ComPtr<ILut> object;
    hr = OleLoadFromStream(stream, IID_ILut, object.AsVoid());
    if (FAILED(hr))
        return hr;
    if (!object)
        return E_POINTER;
    object_ = object;
    unloaded_.reset();
    return S_OK;
}

ComPtr<ILut> LUTEntry::GetObject()
{
    if (object_)
        return object_;
    if (unloaded_) {
        // A blank table in place of the stored one would print wrongly and
        // then be saved over it.
        const HRESULT hr = LoadObject(*unloaded_);
        if (FAILED(hr))
            _com_issue_error(hr);
        return object_;
    }
    ComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(oztImage::CLSID_LutObject, nullptr, CLSCTX_ALL, IID_IUnknown, unknown.AsVoid());
    // E_NOINTERFACE at any of these steps is not raised there; it leaves object null, and the
    // check below raises E_POINTER instead.
    if (FAILED(hr) && hr != E_NOINTERFACE)
        _com_issue_error(hr);
    ComPtr<ILut> object;
    if (unknown) {
        hr = OleRun(unknown);
        if (FAILED(hr) && hr != E_NOINTERFACE)
            _com_issue_error(hr);
        hr = unknown.QueryInterface(object);
        if (FAILED(hr) && hr != E_NOINTERFACE)
            _com_issue_error(hr);
    }
    if (!object)
        _com_issue_error(E_POINTER);
    // modeFlag_ picks master mode, otherwise colour mode; the mode is set only on objects made
    // here, not on ones loaded from stored data.
    hr = object->SetMode(modeFlag_ ? oztImage::kLutModeMaster : oztImage::kLutModeColour);
    if (FAILED(hr))
        _com_issue_errorex(hr, object, IID_ILut);
    object_ = object;
    return object_;
}

HRESULT LUTEntry::GetValues(VARIANT* values)
{
    if (!values)
        return E_POINTER;
    // An entry with neither a live object nor kept bytes yields VT_EMPTY.
    if (!object_ && !unloaded_) {
        VariantClear(values);
        return S_OK;
    }
    if (!object_) {
        // The kept bytes are tried again here; on success object_ is set for later calls.
        const HRESULT hr = LoadObject(*unloaded_);
        if (FAILED(hr))
            return hr;
    }
    // Cleared first so the object writes into an empty VARIANT.
    VariantClear(values);
    return object_->GetValues(values);
}

Archive& operator<<(Archive& archive, const LUTEntry& entry)
{
    archive << ObjectID(entry.id_) << entry.name_ << kObjectMarker;
    std::vector<BYTE> data;
    // A live object is saved afresh; if that fails the count is 0 and the entry reads back without
    // an object. Kept bytes are written exactly as they were read.
    if (entry.object_)
        data = SaveObject(entry.object_);
    else if (entry.unloaded_)
        data = *entry.unloaded_;
    archive << static_cast<DWORD>(data.size());
    if (!data.empty())
        archive.WriteExact(data.data(), static_cast<DWORD>(data.size()));
    return archive;
}

Archive& operator>>(Archive& archive, LUTEntry& entry)
{
    ObjectID id;
    archive >> id;
    entry.id_ = id.Text();
    archive >> entry.name_;
    BYTE marker = 0;
    archive >> marker;
    if (marker != kObjectMarker)
        throw Archive::BadSchema(__FILE__, __LINE__);
    DWORD count = 0;
    archive >> count;
    std::vector<BYTE> data = archive.ReadBytes(count);
    // Both are reset so an entry read over an old one keeps nothing of it; a zero count leaves it
    // with neither.
    entry.object_.Reset();
    entry.unloaded_.reset();
    // Bytes the runtime cannot load are held through a shared pointer, so copies of the entry
    // share them.
    if (!data.empty() && FAILED(entry.LoadObject(data)))
        entry.unloaded_ = std::make_shared<const std::vector<BYTE>>(std::move(data));
    return archive;
}

// ---- LUTList ----

LUTList::LUTList()
{
    ListRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    // Registered so LUTStore::Clear can reach this list; the registry's mutex covers lists made or
    // destroyed on other threads meanwhile.
    registry.lists.push_back(this);
}

LUTList::~LUTList()
{
    ListRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    // Removed in the destructor body, before the members go, so Clear, which holds the same mutex,
    // never walks a list being destroyed.
    registry.lists.erase(std::remove(registry.lists.begin(), registry.lists.end(), this), registry.lists.end());
}

int LUTList::GetCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(entries_.size());
}

LUTEntry LUTList::GetAt(int index) const
{
    std::lock_guard lock(mutex_);
    // An index out of range, negative included, gives a default entry with an empty id and no
    // object.
    if (index < 0 || static_cast<size_t>(index) >= entries_.size())
        return LUTEntry();
    return entries_[static_cast<size_t>(index)];
}

LUTEntry LUTList::Find(const CString& id) const
{
    std::lock_guard lock(mutex_);
    for (const LUTEntry& entry : entries_)
        if (entry.GetId() == id)
            return entry;
    return LUTEntry();
}

void LUTList::Add(const LUTEntry& entry)
{
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<LUTEntry> LUTList::TakeAll()
{
    std::vector<LUTEntry> taken;
    std::lock_guard lock(mutex_);
    // The swap empties the list and moves the entries out in one step under the lock; they are
    // destroyed by the caller after the lock is released.
    taken.swap(entries_);
    return taken;
}

void LUTList::RemoveAll()
{
    // The objects are released here, outside the list's lock.
    TakeAll();
}

Archive& operator<<(Archive& archive, const LUTList& list)
{
    std::vector<LUTEntry> entries;
    {
        std::lock_guard lock(list.mutex_);
        // Copied under the lock and written without it, so saving objects through COM never holds
        // the list's mutex; the copies share the live objects.
        entries = list.entries_;
    }
    archive << kListSchema;
    archive << static_cast<DWORD>(entries.size());
    for (const LUTEntry& entry : entries)
        archive << entry;
    return archive;
}

Archive& operator>>(Archive& archive, LUTList& list)
{
    // For example 0x0105 passes and 0x0200 fails; a mismatch throws before RemoveAll, so the list
    // keeps its old entries.
    if ((archive.ReadSchema() & 0xFF00) != kListSchema)
        throw Archive::BadSchema(__FILE__, __LINE__);
    list.RemoveAll();
    DWORD count = 0;
    archive >> count;
    for (DWORD i = 0; i < count; ++i) {
        LUTEntry entry;
        archive >> entry;
        list.Add(entry);
    }
    return archive;
}

// ---- LUTStore ----

LUTStore& LUTStore::Get()
{
    static LUTStore store;
    return store;
}

void LUTStore::Load()
{
    // Profile value names; Save writes under the same two.
    LoadList(general_, u"General");
    LoadList(rip_, u"RIP");
}

void LUTStore::Save()
{
    SaveList(general_, u"General");
    SaveList(rip_, u"RIP");
}

void LUTStore::Clear()
{
    // Released only after both locks are given up, so that nothing a LUT
    // object does when it goes can wait on them.
    std::vector<std::vector<LUTEntry>> released;
    {
        ListRegistry& registry = Registry();
        std::lock_guard lock(registry.mutex);
        // The store's own two lists are in the registry as well, so they are emptied here too.
        for (LUTList* list : registry.lists)
            released.push_back(list->TakeAll());
    }
    released.clear();
    // These find the lists empty unless an entry was added after the registry lock was given up.
    general_.RemoveAll();
    rip_.RemoveAll();
}
