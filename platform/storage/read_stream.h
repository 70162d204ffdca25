// A stream of a compound file open for reading: seekable, reads past the
// end come back short.
#pragma once

#include <memory>

#include <gsf/gsf-input.h>

#include "platform/com/object.h"
#include "platform/storage/element_info.h"
#include "platform/storage/gsf_ref.h"
#include "platform/storage/read_document.h"

namespace storage {

// A COM stream over one element of a read document; copies made by Clone share the libgsf input
// and keep their own positions.
class ReadStream : public com::Object<ReadStream, IStream> {
public:
    // Call under the document's lock.
    ReadStream(std::shared_ptr<ReadDocument> document, GsfRef<GsfInput> input, ElementInfo self, DWORD mode,
               ULONGLONG position = 0);
    ~ReadStream() override;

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
    // Keeps the document, its lock and the reverted flag alive for as long as the stream exists.
    std::shared_ptr<ReadDocument> document_;
    GsfRef<GsfInput> input_;
    // Its size bounds every read and seek.
    const ElementInfo self_;
    const DWORD mode_;
    // Each object moves its own position; the shared input is repositioned before every read.
    ULONGLONG position_;
};

} // namespace storage
