// Structured storage: compound files of nested storages and streams, read
// and written through IStorage, IEnumSTATSTG and IStream.
//
// Reading opens the file with the share mode asked for and keeps it open
// until the root storage is released; every element of one file may be used
// from several threads. Writing builds the whole file in memory: it reaches
// the disk, complete, on the root's Commit and again on its final Release
// when something changed since. It is written under a temporary name in the
// same folder and renamed into place, so nothing half-written ever lies
// under the file's name, and a write that fails leaves no file behind.
// Elements of a root that has been released answer STG_E_REVERTED.
#pragma once

#include "platform/com/stream.h"

using SNB = LPOLESTR*;

inline constexpr DWORD STGTY_PROPERTY = 4;

inline constexpr DWORD STGMOVE_MOVE = 0;
inline constexpr DWORD STGMOVE_COPY = 1;

inline constexpr DWORD STGC_OVERWRITE = 1;
inline constexpr DWORD STGC_ONLYIFCURRENT = 2;
inline constexpr DWORD STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE = 4;
inline constexpr DWORD STGC_CONSOLIDATE = 8;

// Element names hold at most this many characters, terminator excluded.
inline constexpr size_t kMaxElementNameLength = 31;

struct IEnumSTATSTG : IUnknown {
    static constexpr IID iid{0x0000000d, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    using base_interface = IUnknown;

    // Hands out up to count entries; each name is the caller's to free with
    // CoTaskMemFree. S_FALSE when fewer than count were left.
    STDMETHOD(Next)(ULONG count, STATSTG* elements, ULONG* fetched) = 0;
    STDMETHOD(Skip)(ULONG count) = 0;
    STDMETHOD(Reset)() = 0;
    STDMETHOD(Clone)(IEnumSTATSTG** clone) = 0;

protected:
    ~IEnumSTATSTG() = default;
};

struct IStorage : IUnknown {
    static constexpr IID iid{0x0000000b, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    using base_interface = IUnknown;

    STDMETHOD(CreateStream)(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2, IStream** stream) = 0;
    STDMETHOD(OpenStream)(LPCOLESTR name, void* reserved1, DWORD mode, DWORD reserved2, IStream** stream) = 0;
    STDMETHOD(CreateStorage)(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2, IStorage** storage) = 0;
    STDMETHOD(OpenStorage)(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                           IStorage** storage) = 0;
    STDMETHOD(CopyTo)(DWORD excludeCount, const IID* excludeIids, SNB excludeNames, IStorage* target) = 0;
    STDMETHOD(MoveElementTo)(LPCOLESTR name, IStorage* target, LPCOLESTR newName, DWORD flags) = 0;
    STDMETHOD(Commit)(DWORD flags) = 0;
    STDMETHOD(Revert)() = 0;
    STDMETHOD(EnumElements)(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** elements) = 0;
    STDMETHOD(DestroyElement)(LPCOLESTR name) = 0;
    STDMETHOD(RenameElement)(LPCOLESTR oldName, LPCOLESTR newName) = 0;
    STDMETHOD(SetElementTimes)(LPCOLESTR name, const FILETIME* created, const FILETIME* accessed,
                               const FILETIME* modified) = 0;
    STDMETHOD(SetClass)(REFCLSID clsid) = 0;
    STDMETHOD(SetStateBits)(DWORD bits, DWORD mask) = 0;
    STDMETHOD(Stat)(STATSTG* stat, DWORD flags) = 0;

protected:
    ~IStorage() = default;
};

inline constexpr IID IID_IEnumSTATSTG = IEnumSTATSTG::iid;
inline constexpr IID IID_IStorage = IStorage::iid;

// Creates a compound file to be written. mode needs write access; with
// STGM_CREATE an existing file is replaced when the new one is written,
// otherwise an existing file fails with STG_E_FILEALREADYEXISTS (now, or at
// the write when one appeared meanwhile). STGM_TRANSACTED, STGM_CONVERT,
// STGM_DELETEONRELEASE and STGM_PRIORITY are not offered
// (STG_E_INVALIDFLAG); nor is a file without a name.
HRESULT StgCreateDocfile(LPCOLESTR path, DWORD mode, DWORD reserved, IStorage** storage);

// Opens a compound file for reading (write access is not offered:
// STG_E_INVALIDFLAG). The share bits of mode apply to the file as for
// CreateFileW; a conflict gives STG_E_SHAREVIOLATION. A file that is not a
// compound file gives STG_E_INVALIDHEADER, a damaged or oversized one
// STG_E_DOCFILECORRUPT. priority and exclude must be null.
HRESULT StgOpenStorage(LPCOLESTR path, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                       IStorage** storage);

// S_OK when the file has the header of a compound file, S_FALSE when it has
// not, a failure when it cannot be read.
HRESULT StgIsStorageFile(LPCOLESTR path);

// The class id of a storage, and setting it.
HRESULT ReadClassStg(IStorage* storage, CLSID* clsid);
HRESULT WriteClassStg(IStorage* storage, REFCLSID clsid);
