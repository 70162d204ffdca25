/*
 * Copies an image source's job fields and both spool blocks into a batch when it is made. It then
 * serves the blocks from those copies with the same two calls the source uses: length first, then
 * data.
 */
#include "tazu/foundation/Batch.h"

#include <cstring>

#include "tazu/foundation/ImageSource.h"

namespace {

// Asks a getter for its block's length, then for the block.
std::vector<BYTE> CopyBlock(int (CRIPSpoolSource::*getter)(void*, int), CRIPSpoolSource& source)
{
    // The first call, with no buffer, yields the length. Zero or less means no block, and a second
    // call that returns another length leaves the copy empty rather than partial.
    const int length = (source.*getter)(nullptr, 0);
    if (length <= 0)
        return {};
    std::vector<BYTE> block(static_cast<size_t>(length));
    if ((source.*getter)(block.data(), length) != length)
        return {};
    return block;
}

int ServeBlock(const std::vector<BYTE>& block, void* buffer, int size)
{
    // A null or too small buffer gets only the length, so a caller can size its buffer first; an
    // empty block copies nothing and returns 0.
    const int length = static_cast<int>(block.size());
    if (buffer && size >= length && length > 0)
        std::memcpy(buffer, block.data(), block.size());
    return length;
}

} // namespace

CBatch::CBatch(std::shared_ptr<CImageSource> source, const WCHAR* name) : source_(std::move(source))
{
    // With a null source every field keeps its default and both blocks stay empty.
    if (source_) {
        jobId_ = source_->jobId;
        jobValue_ = source_->jobValue;
        user_ = source_->user;
        computer_ = source_->computer;
        sent_ = source_->sent;
        detail_ = source_->detail;
        title_ = source_->title;
        firstBlock_ = CopyBlock(&CRIPSpoolSource::GetFirstBlock, *source_);
        secondBlock_ = CopyBlock(&CRIPSpoolSource::GetSecondBlock, *source_);
    }
    // A given name wins even when there is a source.
    if (name)
        name_ = name;
    else if (source_)
        name_ = source_->name;
}

CBatch::~CBatch() = default;

int CBatch::GetFirstBlock(void* buffer, int size) { return ServeBlock(firstBlock_, buffer, size); }

int CBatch::GetSecondBlock(void* buffer, int size) { return ServeBlock(secondBlock_, buffer, size); }
