// Where the decoders read from: a file or a block of memory, behind one
// interface so that every codec has a single code path. Reads never throw,
// because the codecs call them from C callbacks: a read failure ends the
// data early and is remembered, so the decoder's result can name it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/win32/scoped_handle.h"
#include "platform/win32/types.h"

namespace imagecore {

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Reads up to count bytes at the current position; fewer only at the
    // end of the data or after a read failure.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    // Moves to a position at most Size(); false beyond it.
    virtual bool Seek(std::uint64_t position) = 0;
    virtual std::uint64_t Position() const = 0;
    virtual std::uint64_t Size() const = 0;

    // The failure code of a read that failed, S_OK while none has.
    HRESULT ReadFailure() const { return readFailure_; }

protected:
    HRESULT readFailure_ = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const BYTE> bytes) : bytes_(bytes) {}

    std::size_t Read(void* buffer, std::size_t count) override;
    bool Seek(std::uint64_t position) override;
    std::uint64_t Position() const override { return position_; }
    std::uint64_t Size() const override { return bytes_.size(); }

private:
    std::span<const BYTE> bytes_;
    std::size_t position_ = 0;
};

class FileSource final : public ByteSource {
public:
    // Opens the file for reading (others may read it too). The result is
    // the failure code of the open, S_OK when it is open.
    HRESULT Open(std::u16string_view path);

    std::size_t Read(void* buffer, std::size_t count) override;
    bool Seek(std::uint64_t position) override;
    std::uint64_t Position() const override { return position_; }
    std::uint64_t Size() const override { return size_; }

private:
    win32::ScopedHandle file_;
    std::uint64_t position_ = 0;
    std::uint64_t size_ = 0;
};

// Reads exactly count bytes; false when fewer were there.
bool ReadExactly(ByteSource& source, void* buffer, std::size_t count);

} // namespace imagecore
