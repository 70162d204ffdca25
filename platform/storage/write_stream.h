// A stream of a compound file being written: its bytes live in the tree
// until the file is written, so it can be read, sought and rewritten freely.
#pragma once

#include <memory>

#include "platform/com/object.h"
#include "platform/com/stream.h"
#include "platform/storage/write_document.h"

namespace storage {

// The directory entry keeps a stream's size in 32 bits.
inline constexpr ULONGLONG kMaxWriteStreamSize = 0xFFFFFFFFull;

class WriteStream : public com::Object<WriteStream, IStream> {
public:
    WriteStream(std::shared_ptr<WriteDocument> document, std::shared_ptr<WriteNode> node, DWORD mode,
                ULONGLONG position = 0);

    STDMETHOD(Read)(void* buffer, ULONG count, ULONG* read) override;
    STDMETHOD(Write)(const void* buffer, ULONG count, ULONG* written) override;
    STDMETHOD(Seek)(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    STDMETHOD(SetSize)(ULARGE_INTEGER newSize) override;
    STDMETHOD(CopyTo)(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override;
    STDMETHOD(Commit)(DWORD flags) override;
    STDMETHOD(Revert)() override;
    STDMETHOD(LockRegion)(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
    STDMETHOD(UnlockRegion)(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
    STDMETHOD(Stat)(STATSTG* stat, DWORD flags) override;
    STDMETHOD(Clone)(IStream** clone) override;

private:
    HRESULT Usable() const;

    std::shared_ptr<WriteDocument> document_;
    std::shared_ptr<WriteNode> node_;
    const DWORD mode_;
    ULONGLONG position_;
};

} // namespace storage
