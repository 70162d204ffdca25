// ISequentialStream and IStream, in COM slot order.
#pragma once

#include "platform/com/unknown.h"

// Origins for Seek: the move counts from the start, the current position or the end.
inline constexpr DWORD STREAM_SEEK_SET = 0;
inline constexpr DWORD STREAM_SEEK_CUR = 1;
inline constexpr DWORD STREAM_SEEK_END = 2;

// Stat fills pwcsName unless STATFLAG_NONAME is given.
inline constexpr DWORD STATFLAG_DEFAULT = 0;
inline constexpr DWORD STATFLAG_NONAME = 1;

inline constexpr DWORD STGTY_STORAGE = 1;
inline constexpr DWORD STGTY_STREAM = 2;
inline constexpr DWORD STGTY_LOCKBYTES = 3;

// Several STGM values are 0 and act as defaults, so they cannot be tested with a bitwise and.
inline constexpr DWORD STGM_READ = 0x00000000;
inline constexpr DWORD STGM_WRITE = 0x00000001;
inline constexpr DWORD STGM_READWRITE = 0x00000002;
inline constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;
inline constexpr DWORD STGM_SHARE_DENY_READ = 0x00000030;
inline constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
inline constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;
inline constexpr DWORD STGM_PRIORITY = 0x00040000;
inline constexpr DWORD STGM_CREATE = 0x00001000;
inline constexpr DWORD STGM_CONVERT = 0x00020000;
inline constexpr DWORD STGM_FAILIFTHERE = 0x00000000;
inline constexpr DWORD STGM_DIRECT = 0x00000000;
inline constexpr DWORD STGM_TRANSACTED = 0x00010000;
inline constexpr DWORD STGM_DELETEONRELEASE = 0x04000000;
inline constexpr DWORD STGM_SIMPLE = 0x08000000;

inline constexpr DWORD STGC_DEFAULT = 0;

// What Stat reports about a stream; cbSize holds its size in bytes.
struct STATSTG {
    LPOLESTR pwcsName;
    DWORD type;
    ULARGE_INTEGER cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    CLSID clsid;
    DWORD grfStateBits;
    DWORD reserved;
};

// The parent chain that MatchesInterface walks ends here at IUnknown.
struct ISequentialStream : IUnknown {
    static constexpr IID iid{0x0c733a30, 0x2a1c, 0x11ce, {0xad, 0xe5, 0x00, 0xaa, 0x00, 0x44, 0x77, 0x3d}};
    using base_interface = IUnknown;

    // Reads up to count bytes; a short count at the end is S_OK (or S_FALSE).
    STDMETHOD(Read)(void* buffer, ULONG count, ULONG* read) = 0;
    // written may be less than count when not all bytes could be taken.
    STDMETHOD(Write)(const void* buffer, ULONG count, ULONG* written) = 0;

protected:
    // The protected destructor stops deletion through an interface pointer; objects go away
    // through Release.
    ~ISequentialStream() = default;
};

struct IStream : ISequentialStream {
    // ISequentialStream's slots come first, so an IStream pointer also serves as an
    // ISequentialStream pointer.
    static constexpr IID iid{0x0000000c, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    using base_interface = ISequentialStream;

    // move is signed and may be negative; newPosition, when given, receives the resulting offset
    // from the start.
    STDMETHOD(Seek)(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
    STDMETHOD(SetSize)(ULARGE_INTEGER newSize) = 0;
    // Copies count bytes from this stream's position into target, reporting how many bytes were
    // read and written.
    STDMETHOD(CopyTo)(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) = 0;
    STDMETHOD(Commit)(DWORD flags) = 0;
    STDMETHOD(Revert)() = 0;
    STDMETHOD(LockRegion)(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) = 0;
    STDMETHOD(UnlockRegion)(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) = 0;
    STDMETHOD(Stat)(STATSTG* stat, DWORD flags) = 0;
    // The clone works on the same data with its own position.
    STDMETHOD(Clone)(IStream** clone) = 0;

protected:
    ~IStream() = default;
};

// Aliases in the IID_ form, for callers that pass ids by name.
inline constexpr IID IID_ISequentialStream = ISequentialStream::iid;
inline constexpr IID IID_IStream = IStream::iid;

namespace com {

// Copies count bytes (or to the end) from one stream to another through a
// buffer; shared by the stream implementations' CopyTo.
HRESULT CopyStream(IStream* source, IStream* target, ULONGLONG count, ULARGE_INTEGER* read, ULARGE_INTEGER* written);

} // namespace com
