// A growable stream in memory, standing in for streams on global memory;
// its owner can reach the bytes in place.
#pragma once

#include <memory>
#include <vector>

#include "platform/com/object.h"
#include "platform/com/stream.h"

namespace com {

class MemoryStream : public Object<MemoryStream, IStream> {
public:
    // Buffers are shared between a stream and its clones.
    using Buffer = std::vector<BYTE>;

    const BYTE* Data() const { return buffer_->data(); }
    BYTE* Data() { return buffer_->data(); }
    ULONGLONG Size() const { return buffer_->size(); }
    ULONGLONG Position() const { return position_; }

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

    MemoryStream();
    explicit MemoryStream(std::shared_ptr<Buffer> buffer);

private:

    std::shared_ptr<Buffer> buffer_;
    ULONGLONG position_ = 0;
};

} // namespace com

// A new empty memory stream (count 1), or a copy of the given bytes.
HRESULT CreateMemoryStream(IStream** stream);
HRESULT CreateMemoryStreamOnBytes(const void* data, ULONG size, IStream** stream);
// The memory stream behind an IStream made by CreateMemoryStream, else null.
com::MemoryStream* AsMemoryStream(IStream* stream);
