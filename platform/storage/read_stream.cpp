/*
 * Reads one stream of a compound file, keeping its own position apart from the libgsf input it may
 * share with clones. Each Read seeks that input to position_ under the document's lock before
 * reading, so clones cannot disturb each other. Sizes come from self_, which is fixed at open.
 * Writes, resizing and region locks are refused.
 */
#include "platform/storage/read_stream.h"

#include <algorithm>

#include "platform/storage/storage_error.h"
#include "platform/storage/stream_position.h"

namespace storage {

ReadStream::ReadStream(std::shared_ptr<ReadDocument> document, GsfRef<GsfInput> input, ElementInfo self, DWORD mode,
                       ULONGLONG position)
    : document_(std::move(document)), input_(std::move(input)), self_(std::move(self)), mode_(mode),
      position_(position)
{
}

ReadStream::~ReadStream()
{
    // The shared libgsf input is released under the lock, as libgsf requires.
    std::lock_guard lock(document_->mutex);
    input_.reset();
}

HRESULT ReadStream::Read(void* buffer, ULONG count, ULONG* read)
{
    if (read)
        *read = 0;
    if (!buffer && count)
        return STG_E_INVALIDPOINTER;
    std::lock_guard lock(document_->mutex);
    if (document_->reverted)
        return STG_E_REVERTED;
    const ULONGLONG size = self_.size;
    // Clamped to the bytes left: with size 100, position 90 and count 50, n is 10; with position
    // 120, n is 0, which is S_OK with nothing read.
    const ULONG n = position_ >= size ? 0 : static_cast<ULONG>(std::min<ULONGLONG>(count, size - position_));
    if (n) {
        // gsf_input_seek returns TRUE on failure.
        if (gsf_input_seek(input_.get(), static_cast<gsf_off_t>(position_), G_SEEK_SET) ||
            !gsf_input_read(input_.get(), n, static_cast<guint8*>(buffer)))
            return STG_E_DOCFILECORRUPT;
    }
    position_ += n;
    if (read)
        *read = n;
    return S_OK;
}

HRESULT ReadStream::Write(const void*, ULONG, ULONG* written)
{
    if (written)
        *written = 0;
    return STG_E_ACCESSDENIED;
}

HRESULT ReadStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition)
{
    std::lock_guard lock(document_->mutex);
    if (document_->reverted)
        return STG_E_REVERTED;
    ULONGLONG target = 0;
    // On failure position_ is left unchanged.
    if (!SeekTarget(position_, self_.size, move, origin, target))
        return STG_E_INVALIDFUNCTION;
    position_ = target;
    if (newPosition)
        newPosition->QuadPart = position_;
    return S_OK;
}

HRESULT ReadStream::SetSize(ULARGE_INTEGER) { return STG_E_ACCESSDENIED; }

HRESULT ReadStream::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written)
{
    // CopyStream goes through Read, which takes the lock for each chunk.
    return com::CopyStream(this, target, count.QuadPart, read, written);
}

HRESULT ReadStream::Commit(DWORD)
{
    std::lock_guard lock(document_->mutex);
    return document_->reverted ? STG_E_REVERTED : S_OK; // nothing was changed
}

HRESULT ReadStream::Revert()
{
    std::lock_guard lock(document_->mutex);
    return document_->reverted ? STG_E_REVERTED : S_OK;
}

HRESULT ReadStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }
HRESULT ReadStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT ReadStream::Stat(STATSTG* stat, DWORD flags)
{
    if (!stat)
        return STG_E_INVALIDPOINTER;
    std::lock_guard lock(document_->mutex);
    if (document_->reverted)
        return STG_E_REVERTED;
    return FillStatStg(self_, mode_, flags, stat);
}

HRESULT ReadStream::Clone(IStream** clone)
{
    if (!clone)
        return STG_E_INVALIDPOINTER;
    *clone = nullptr;
    try {
        std::lock_guard lock(document_->mutex);
        if (document_->reverted)
            return STG_E_REVERTED;
        // Reads position the shared libgsf stream themselves, under the lock.
        *clone = new ReadStream(document_, input_, self_, mode_, position_);
        return S_OK;
    } catch (...) {
        return CurrentExceptionResult();
    }
}

} // namespace storage
