/*
 * Gives COM stream access to the bytes of one WriteNode in a compound file that is still held in
 * memory. Every stream object shares the document, and each operation takes the document's mutex
 * before it touches the node. Each object keeps its own position, so clones read and write the
 * same bytes from separate places. Once the document is closed or the node is marked removed,
 * Usable makes every locked operation answer STG_E_REVERTED. Writes change the node's vector
 * directly and call Touch on the document, so Commit and Revert have nothing to apply or undo.
 */
#include "platform/storage/write_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/storage/access_mode.h"
#include "platform/storage/element_info.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/stream_position.h"

namespace storage {

WriteStream::WriteStream(std::shared_ptr<WriteDocument> document, std::shared_ptr<WriteNode> node, DWORD mode,
                         ULONGLONG position)
    : document_(std::move(document)), node_(std::move(node)), mode_(mode), position_(position)
{
}

HRESULT WriteStream::Usable() const
{
    // Every caller checks this under the document's lock, since closing the document or removing
    // the node changes these flags outside this stream.
    return document_->Closed() || node_->removed ? STG_E_REVERTED : S_OK;
}

HRESULT WriteStream::Read(void* buffer, ULONG count, ULONG* read)
{
    if (read)
        *read = 0;
    if (!buffer && count)
        return STG_E_INVALIDPOINTER;
    // The low two mode bits carry the access. Only write-only access is refused; read and
    // read-write both read.
    if ((mode_ & 0x3) == STGM_WRITE)
        return STG_E_ACCESSDENIED;
    std::lock_guard lock(document_->mutex);
    const HRESULT hr = Usable();
    if (FAILED(hr))
        return hr;
    const auto& data = node_->data;
    // Copies what lies between the position and the end. With 10 bytes, position 8 and count 5, n
    // is 2; at or past the end n is 0 and the call still succeeds.
    const ULONG n = position_ >= data.size() ? 0 : static_cast<ULONG>(std::min<ULONGLONG>(count, data.size() - position_));
    if (n)
        std::memcpy(buffer, data.data() + position_, n);
    position_ += n;
    if (read)
        *read = n;
    return S_OK;
}

HRESULT WriteStream::Write(const void* buffer, ULONG count, ULONG* written)
{
    if (written)
        *written = 0;
    if (!buffer && count)
        return STG_E_INVALIDPOINTER;
    if (!WantsWrite(mode_))
        return STG_E_ACCESSDENIED;
    try {
        std::lock_guard lock(document_->mutex);
        const HRESULT hr = Usable();
        // A zero-byte write succeeds without checking the size limit or touching the document.
        if (FAILED(hr) || count == 0)
            return hr;
        const ULONGLONG end = position_ + count;
        // The size is capped: at position 0xFFFFFFF0 a 32-byte write ends past kMaxWriteStreamSize
        // and fails with nothing written.
        if (end > kMaxWriteStreamSize)
            return STG_E_MEDIUMFULL;
        auto& data = node_->data;
        // Writing past the end first grows the vector, and the bytes between the old end and the
        // position are value-initialized to zero.
        if (end > data.size())
            data.resize(end);
        std::memcpy(data.data() + position_, buffer, count);
        position_ = end;
        document_->Touch();
        if (written)
            *written = count;
        return S_OK;
    } catch (...) {
        // Allocation failure from resize, among others, ends here and becomes an HRESULT instead
        // of leaving the COM call.
        return CurrentExceptionResult();
    }
}

HRESULT WriteStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition)
{
    std::lock_guard lock(document_->mutex);
    const HRESULT hr = Usable();
    if (FAILED(hr))
        return hr;
    ULONGLONG target = 0;
    // SeekTarget works out the new position from the current one, the data's size and the origin;
    // whatever it rejects leaves the position unchanged.
    if (!SeekTarget(position_, node_->data.size(), move, origin, target))
        return STG_E_INVALIDFUNCTION;
    position_ = target;
    if (newPosition)
        newPosition->QuadPart = position_;
    return S_OK;
}

HRESULT WriteStream::SetSize(ULARGE_INTEGER newSize)
{
    if (!WantsWrite(mode_))
        return STG_E_ACCESSDENIED;
    // This is checked before taking the lock, since the limit does not depend on the node.
    if (newSize.QuadPart > kMaxWriteStreamSize)
        return STG_E_MEDIUMFULL;
    try {
        std::lock_guard lock(document_->mutex);
        const HRESULT hr = Usable();
        if (FAILED(hr))
            return hr;
        // Shrinking leaves the position where it is, so a later Read there returns nothing and a
        // Write fills the gap with zeros.
        node_->data.resize(newSize.QuadPart);
        document_->Touch();
        return S_OK;
    } catch (...) {
        return CurrentExceptionResult();
    }
}

HRESULT WriteStream::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written)
{
    return com::CopyStream(this, target, count.QuadPart, read, written);
}

HRESULT WriteStream::Commit(DWORD)
{
    std::lock_guard lock(document_->mutex);
    return Usable(); // the bytes are already part of the file's tree
}

HRESULT WriteStream::Revert()
{
    std::lock_guard lock(document_->mutex);
    return Usable();
}

// Region locking is not offered, so both calls always fail.
HRESULT WriteStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }
HRESULT WriteStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT WriteStream::Stat(STATSTG* stat, DWORD flags)
{
    if (!stat)
        return STG_E_INVALIDPOINTER;
    try {
        std::lock_guard lock(document_->mutex);
        const HRESULT hr = Usable();
        if (FAILED(hr))
            return hr;
        ElementInfo info;
        info.name = node_->name;
        info.type = STGTY_STREAM;
        info.size = node_->data.size();
        // The size reported is the node's current vector length; FillStatStg also gets the
        // stream's mode and the caller's flags.
        return FillStatStg(info, mode_, flags, stat);
    } catch (...) {
        return CurrentExceptionResult();
    }
}

HRESULT WriteStream::Clone(IStream** clone)
{
    if (!clone)
        return STG_E_INVALIDPOINTER;
    *clone = nullptr;
    try {
        std::lock_guard lock(document_->mutex);
        // The clone starts at this stream's position and moves on its own afterwards; on any
        // failure *clone stays null.
        const HRESULT hr = Usable();
        if (SUCCEEDED(hr))
            *clone = new WriteStream(document_, node_, mode_, position_);
        return hr;
    } catch (...) {
        return CurrentExceptionResult();
    }
}

} // namespace storage
