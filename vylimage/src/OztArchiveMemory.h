// The library's archive over bytes in memory: a record is put together here
// before it goes to its stream in one write, and read from here when it
// comes as a byte buffer.
#pragma once

#include <span>
#include <vector>

#include "vylimage/src/OztArchive.h"

namespace vylimage {

class COztArchiveMemory : public COztArchive {
public:
    COztArchiveMemory() = default;
    // A copy of the bytes, positioned at the start.
    explicit COztArchiveMemory(std::span<const BYTE> bytes) : bytes_(bytes.begin(), bytes.end()) {}

    DWORD Read(void* buffer, DWORD count) override;
    DWORD Write(const void* buffer, DWORD count) override;
    // A position outside 0 .. 4 GiB raises COztOleException(STG_E_INVALIDFUNCTION).
    DWORD Seek(LONG offset, DWORD origin) override;
    LONGLONG BytesLeft() override;

    const std::vector<BYTE>& Bytes() const { return bytes_; }

private:
    std::vector<BYTE> bytes_;
    size_t position_ = 0;
};

} // namespace vylimage
