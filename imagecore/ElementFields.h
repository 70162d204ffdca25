// The fields of the composition classes' persisted forms (see README.md):
// little-endian, written one by one into a buffer and read back from a
// stream with every count and length bounded before anything is allocated
// from it. Readers throw ImageError(kBadImageData) for anything that is not
// a well-formed field.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "oztImage/ImageRecords.h"
#include "platform/com/stream.h"
#include "platform/com/variant.h"

namespace imagecore {

// The longest text field: names and tag values are short; a settings text
// of an effect is the longest one expected.
inline constexpr std::uint32_t kMaxTextLength = 1u << 20;

class RecordWriter {
public:
    void Byte(BYTE value);
    void Word(WORD value);
    void Long(LONG value) { Dword(static_cast<DWORD>(value)); }
    void Dword(DWORD value);
    void Double(double value);
    void Guid(const GUID& value);
    // A 32-bit count of UTF-16 units, then the units.
    void Text(std::u16string_view text);
    // A type word, then the value. Arrays, references and object pointers
    // have no stored form: ImageError(DISP_E_BADVARTYPE).
    void Variant(const VARIANT& value);
    void Geometry(const oztImage::Geometry& geometry);
    void ParentFrame(const oztImage::ParentFrame& frame);
    void ChildFrame(const oztImage::Point& frame);
    // The kind, its geometry, the count and the geometries in use.
    void ClipFrame(const ImageClipFrame& clip);
    void Bytes(std::span<const BYTE> bytes);

    const std::vector<BYTE>& Data() const { return data_; }

private:
    std::vector<BYTE> data_;
};

class RecordReader {
public:
    explicit RecordReader(IStream* stream) : stream_(stream) {}

    BYTE Byte();
    WORD Word();
    LONG Long() { return static_cast<LONG>(Dword()); }
    DWORD Dword();
    double Double();
    GUID Guid();
    std::u16string Text();
    // The caller clears the VARIANT it gets.
    VARIANT Variant();
    oztImage::Geometry Geometry();
    oztImage::ParentFrame ParentFrame();
    oztImage::Point ChildFrame();
    ImageClipFrame ClipFrame();
    // A count that must not pass the limit.
    std::uint32_t Count(std::uint32_t limit, const char* what);

    IStream* Stream() const { return stream_; }

private:
    IStream* stream_;
};

} // namespace imagecore
