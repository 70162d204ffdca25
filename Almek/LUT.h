// Look-up tables: the tables themselves as plain values (LUTValues), the
// runtime's LUT objects by name (LUTEntry) in lists persisted as archive
// blobs (LUTList), and the process's two lists "General" and "RIP" in the
// profile section "LUTs" (LUTStore).
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/com/variant.h"
#include "platform/mfc/cstring.h"

class Archive;
struct ILut;

// A VARIANT that is either VT_EMPTY (no table) or VT_ARRAY | VT_UI1 holding
// a two-dimensional byte array: input levels by channels.
class LUTValues : public VARIANT {
public:
    LUTValues();
    // A deep copy.
    LUTValues(const VARIANT& value);
    LUTValues(const LUTValues& other);
    LUTValues& operator=(const LUTValues& other);
    ~LUTValues();

    bool IsEmpty() const { return vt == VT_EMPTY; }

    // Makes this table apply itself first and other second. An empty other
    // changes nothing; an empty this becomes a copy of other. Tables whose
    // shapes differ, or that are not byte tables, leave this unchanged.
    void Compose(const VARIANT& other);

    // Hands the table to an image that takes LUTs, releasing the image in
    // every case. True for an empty table (the image is not touched) and
    // when the image took it; false when the image takes no LUT. A failure
    // of the image is raised as _com_error.
    bool ApplyTo(ComPtr<IUnknown> image) const;
};

// A named LUT object of the image runtime. Copies share the object.
class LUTEntry {
public:
    LUTEntry();
    LUTEntry(CString id, CString name, bool modeFlag = false);
    LUTEntry(const LUTEntry& other);
    LUTEntry& operator=(const LUTEntry& other);
    ~LUTEntry();

    const CString& GetId() const { return id_; }
    const CString& GetName() const { return name_; }
    // Memory only: the object is made in mode 2 when set, 1 when not.
    bool GetModeFlag() const { return modeFlag_; }
    bool HasObject() const;
    // True while the entry holds stored object data that could not be
    // loaded; it is written back unchanged.
    bool HasUnloadedData() const { return unloaded_ != nullptr; }

    // The entry's LUT object, made on first use (from the stored data when
    // the load at read time failed). Failures are raised as _com_error.
    ComPtr<ILut> GetObject();
    // VT_EMPTY and S_OK for an entry without an object; else the object's
    // table, or the HRESULT of the failure.
    HRESULT GetValues(VARIANT* values);

    // The id (ObjectID form), the name, "*", a 32-bit byte count and the
    // object as OleSaveToStream writes it (class id, then its own data).
    friend Archive& operator<<(Archive& archive, const LUTEntry& entry);
    // An object that cannot be made from its stored bytes (the runtime is
    // missing, the data is not understood) does not fail the read: the bytes
    // are kept for the next write.
    friend Archive& operator>>(Archive& archive, LUTEntry& entry);

private:
    HRESULT LoadObject(const std::vector<BYTE>& data);

    CString id_;
    CString name_;
    bool modeFlag_ = false;
    ComPtr<ILut> object_;
    std::shared_ptr<const std::vector<BYTE>> unloaded_;
};

// An ordered list of LUT entries. Every list is known to a process-wide
// registry while it exists, so that LUTStore::Clear can release the LUT
// objects of all lists at once. Lists may be used from any thread.
class LUTList {
public:
    LUTList();
    ~LUTList();
    LUTList(const LUTList&) = delete;
    LUTList& operator=(const LUTList&) = delete;

    int GetCount() const;
    // A copy of the entry; an empty entry for an index outside the list.
    LUTEntry GetAt(int index) const;
    // A copy of the first entry whose id equals id (letter case counts), or
    // an empty entry.
    LUTEntry Find(const CString& id) const;
    void Add(const LUTEntry& entry);
    // Releases every entry and its object.
    void RemoveAll();

    // Schema 0x0100, a 32-bit count and the entries.
    friend Archive& operator<<(Archive& archive, const LUTList& list);
    // Accepts schema 0x01xx; the list is emptied and then filled entry by
    // entry, so a failure keeps the entries read before it.
    friend Archive& operator>>(Archive& archive, LUTList& list);

private:
    friend class LUTStore;
    std::vector<LUTEntry> TakeAll();

    mutable std::mutex mutex_;
    std::vector<LUTEntry> entries_;
};

// The process's two lists, made on first use and destroyed at exit.
class LUTStore {
public:
    static LUTStore& Get();

    LUTList& GetGeneral() { return general_; }
    LUTList& GetRIP() { return rip_; }

    // Reads the lists from the profile ("LUTs": "General", "RIP"). A value
    // that cannot be read leaves its list as far as it was read.
    void Load();
    // Writes each list to its profile value; a list that cannot be written
    // is not stored.
    void Save();
    // Empties every list of the process, releasing every LUT object.
    void Clear();

private:
    LUTStore() = default;

    LUTList general_;
    LUTList rip_;
};
