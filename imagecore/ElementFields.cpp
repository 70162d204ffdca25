/*
 * Encodes and decodes the persisted fields. RecordWriter appends little-endian bytes to its
 * buffer, and RecordReader reads the same layout back from a stream, so each writer method and its
 * reader counterpart must keep the same field order. Doubles are stored as their raw bit pattern,
 * and texts as a count followed by UTF-16 units. VARIANTs are stored as a type word followed by a
 * payload sized by ScalarSize, and geometries and frames as a units code followed by their
 * doubles. Counts are checked against fixed limits before they size anything that is read.
 */
#include "imagecore/ElementFields.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"
#include "imagecore/StreamIo.h"
#include "platform/com/bstr.h"
#include "platform/win32/hresult.h"

namespace imagecore {

namespace {

// The scalar types a stored VARIANT may have, with their sizes in bytes.
int ScalarSize(VARTYPE type)
{
    switch (type) {
    case VT_EMPTY:
    case VT_NULL: return 0;
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR: return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE: return 8;
    // Every other type gives -1, which callers turn into an error, so VT_BSTR has to be handled
    // before this lookup.
    default: return -1;
    }
}

oztImage::Units UnitsOf(LONG code)
{
    return static_cast<oztImage::Units>(code);
}

} // namespace

void RecordWriter::Byte(BYTE value)
{
    data_.push_back(value);
}

void RecordWriter::Word(WORD value)
{
    data_.push_back(static_cast<BYTE>(value));
    // Low byte first: 0x1234 is written as 0x34 then 0x12.
    data_.push_back(static_cast<BYTE>(value >> 8));
}

void RecordWriter::Dword(DWORD value)
{
    for (int i = 0; i < 4; ++i)
        data_.push_back(static_cast<BYTE>(value >> (8 * i)));
}

void RecordWriter::Double(double value)
{
    // The bit pattern goes out as two dwords, low half first, so RecordReader::Double rebuilds it
    // exactly, including NaN and infinities.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    Dword(static_cast<DWORD>(bits));
    Dword(static_cast<DWORD>(bits >> 32));
}

void RecordWriter::Guid(const GUID& value)
{
    Dword(value.Data1);
    Word(value.Data2);
    Word(value.Data3);
    // Data4 is written as its eight raw bytes, as RecordReader::Guid reads them.
    Bytes(value.Data4);
}

void RecordWriter::Text(std::u16string_view text)
{
    // The limit is checked before anything is appended, so a rejected text leaves the buffer
    // unchanged.
    if (text.size() > kMaxTextLength)
        throw ImageError(E_INVALIDARG, "a text too long to be stored");
    Dword(static_cast<DWORD>(text.size()));
    for (char16_t c : text)
        Word(static_cast<WORD>(c));
}

void RecordWriter::Variant(const VARIANT& value)
{
    if (value.vt == VT_BSTR) {
        Word(VT_BSTR);
        // A null BSTR is stored as an empty text, so it reads back as a zero-length string rather
        // than null.
        Text(std::u16string_view(value.bstrVal ? value.bstrVal : u"", value.bstrVal ? SysStringLen(value.bstrVal) : 0));
        return;
    }
    const int size = ScalarSize(value.vt);
    if (size < 0)
        throw ImageError(DISP_E_BADVARTYPE, "a value of a type that cannot be stored");
    Word(value.vt);
    BYTE bytes[8] = {};
    // All eight union bytes are copied, but only the first size of them are written: a VT_I2 of 5
    // becomes the type word followed by 05 00.
    std::memcpy(bytes, &value.llVal, sizeof bytes);
    // The union holds its values from the first byte on, little-endian.
    Bytes(std::span<const BYTE>(bytes, static_cast<std::size_t>(size)));
}

void RecordWriter::Geometry(const oztImage::Geometry& geometry)
{
    Long(static_cast<LONG>(geometry.units));
    Double(geometry.cx);
    Double(geometry.cy);
    Double(geometry.width);
    Double(geometry.height);
    Double(geometry.rotation);
}

void RecordWriter::ParentFrame(const oztImage::ParentFrame& frame)
{
    Long(static_cast<LONG>(frame.units));
    Double(frame.width);
    Double(frame.height);
    Double(frame.rotation);
}

void RecordWriter::ChildFrame(const oztImage::Point& frame)
{
    Long(static_cast<LONG>(frame.units));
    Double(frame.x);
    Double(frame.y);
}

void RecordWriter::ClipFrame(const ImageClipFrame& clip)
{
    Long(clip.kind);
    Geometry(clip.geometry);
    // Only an intersection stores its geometries, clamped to 0 .. capacity; every other kind
    // stores a count of 0.
    const int count = clip.kind == oztImage::kClipIntersection
                          ? std::clamp<int>(clip.count, 0, oztImage::kClipFrameMaxGeometries)
                          : 0;
    Word(static_cast<WORD>(count));
    for (int i = 0; i < count; ++i)
        Geometry(clip.geometries[i]);
}

void RecordWriter::Bytes(std::span<const BYTE> bytes)
{
    data_.insert(data_.end(), bytes.begin(), bytes.end());
}

BYTE RecordReader::Byte()
{
    BYTE b = 0;
    ReadAll(stream_, &b, 1);
    return b;
}

WORD RecordReader::Word()
{
    BYTE b[2];
    ReadAll(stream_, b, sizeof b);
    return static_cast<WORD>(b[0] | (b[1] << 8));
}

DWORD RecordReader::Dword()
{
    BYTE b[4];
    ReadAll(stream_, b, sizeof b);
    return DWORD{b[0]} | (DWORD{b[1]} << 8) | (DWORD{b[2]} << 16) | (DWORD{b[3]} << 24);
}

double RecordReader::Double()
{
    const std::uint64_t low = Dword();
    const std::uint64_t high = Dword();
    // Reassembles the low-then-high order used by RecordWriter::Double.
    return std::bit_cast<double>(low | (high << 32));
}

GUID RecordReader::Guid()
{
    GUID value{};
    value.Data1 = Dword();
    value.Data2 = Word();
    value.Data3 = Word();
    ReadAll(stream_, value.Data4, sizeof value.Data4);
    return value;
}

std::uint32_t RecordReader::Count(std::uint32_t limit, const char* what)
{
    const DWORD count = Dword();
    // Throwing here, before anything is allocated, keeps a corrupt count from sizing a huge
    // buffer.
    if (count > limit)
        throw ImageError(kBadImageData, what);
    return count;
}

std::u16string RecordReader::Text()
{
    const std::uint32_t length = Count(kMaxTextLength, "a text longer than any stored");
    // Two bytes per unit, with the largest possible size passed as a bound; a length of 0 gives an
    // empty text.
    const std::vector<BYTE> bytes = ReadPayload(stream_, std::uint64_t{length} * 2, std::uint64_t{kMaxTextLength} * 2);
    std::u16string text(length, u'\0');
    for (std::uint32_t i = 0; i < length; ++i)
        text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return text;
}

VARIANT RecordReader::Variant()
{
    VARIANT value;
    VariantInit(&value);
    const VARTYPE type = Word();
    if (type == VT_BSTR) {
        const std::u16string text = Text();
        // A zero-length text still gets a BSTR, so the value reads back as empty rather than null.
        value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!value.bstrVal)
            throw ImageError(E_OUTOFMEMORY, "no memory for a text value");
        value.vt = VT_BSTR;
        return value;
    }
    const int size = ScalarSize(type);
    // An unknown type word counts as bad data here, while the writer reports the same case as
    // DISP_E_BADVARTYPE.
    if (size < 0)
        throw ImageError(kBadImageData, "a value of an unknown type");
    BYTE bytes[8] = {};
    ReadAll(stream_, bytes, static_cast<std::size_t>(size));
    // Only size bytes are read and the rest stay zero, so a VT_UI1 of 7 leaves llVal equal to 7.
    std::memcpy(&value.llVal, bytes, sizeof bytes);
    // vt is set last, so if a read throws, the VARIANT is still VT_EMPTY and needs no clearing.
    value.vt = type;
    return value;
}

oztImage::Geometry RecordReader::Geometry()
{
    oztImage::Geometry g;
    g.units = UnitsOf(Long());
    g.cx = Double();
    g.cy = Double();
    g.width = Double();
    g.height = Double();
    g.rotation = Double();
    return g;
}

oztImage::ParentFrame RecordReader::ParentFrame()
{
    oztImage::ParentFrame frame;
    frame.units = UnitsOf(Long());
    frame.width = Double();
    frame.height = Double();
    frame.rotation = Double();
    return frame;
}

oztImage::Point RecordReader::ChildFrame()
{
    oztImage::Point frame;
    frame.units = UnitsOf(Long());
    frame.x = Double();
    frame.y = Double();
    return frame;
}

ImageClipFrame RecordReader::ClipFrame()
{
    ImageClipFrame clip;
    clip.kind = Long();
    clip.geometry = Geometry();
    const WORD count = Word();
    // The writer clamps the count, but the reader rejects any count above capacity, and it reads
    // geometries whatever the kind is.
    if (count > oztImage::kClipFrameMaxGeometries)
        throw ImageError(kBadImageData, "a clip frame of more geometries than it holds");
    clip.count = static_cast<std::int16_t>(count);
    for (WORD i = 0; i < count; ++i)
        clip.geometries[i] = Geometry();
    return clip;
}

} // namespace imagecore
