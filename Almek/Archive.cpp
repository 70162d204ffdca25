/*
 * Reads and writes records as raw little-endian bytes over three back ends: a Win32 file handle, a
 * growable or attached memory buffer, and a COM stream. Each back end implements Read, Write, Seek
 * and SetSize, and the shared Archive layer builds everything else on those four calls.
 * Fixed-width values go through ReadExact and WriteExact, counts and strings through the counted
 * encoding, and VARIANTs and SAFEARRAYs through readers that check their type words. Sizes taken
 * from the input are bounded, compared with the bytes left, or read in chunks before memory is
 * committed. Format and I/O failures raise Archive::Exception or its BadSchema and EndOfFile
 * subclasses, and allocation failures raise std::bad_alloc.
 */
#include "Almek/Archive.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "Almek/SourceFile.h"
#include "oztImage/CountedEncoding.h"
#include "platform/com/safearray.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/last_error.h"
#include "platform/win32/messages.h"
#include "platform/win32/unicode.h"

namespace {

// Payloads whose size comes from the input are read in chunks of this size,
// so a count that lies costs no more memory than the bytes really there.
constexpr DWORD kReadChunk = 64 * 1024;

// Elements of array types that carry no data are created without reading
// any byte, so their count cannot be checked against the input; this caps
// what such a record can make us allocate.
constexpr size_t kMaxDatalessElements = 1u << 20;

// The longest system text an exception carries.
constexpr size_t kMaxReasonLength = 511;

// Gives the text shown in brackets in the message. It is the system text for hr, with trailing
// newlines stripped and cut to 511 characters, unless IsItfCodeWithoutSystemText rules it out. Any
// path that leaves the text empty yields "Unknown error".
std::string ReasonOf(HRESULT hr)
{
    std::string text;
    if (!IsItfCodeWithoutSystemText(hr) && FormatSystemMessageA(static_cast<DWORD>(hr), text)) {
        StripTrailingNewlines(text);
        if (text.size() > kMaxReasonLength)
            text.resize(kMaxReasonLength);
    }
    return text.empty() ? "Unknown error" : text;
}

std::string ComposeMessage(const std::string& reason, const char* file, int line)
{
    return "Archive Exception [" + reason + "]\n" + SourceFileName(file) + "(" + std::to_string(line) + ")";
}

// Array element types whose elements are filled from the input. Arrays of any other accepted
// element type are created without reading their elements, which is why ReadSafeArray caps their
// count.
bool DataTypeHasPayload(VARTYPE vt)
{
    switch (vt) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_ERROR:
    case VT_BOOL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4: return true;
    default: return false;
    }
}

// Owns a VARIANT until it is handed over.
struct VariantHolder {
    VARIANT v;
    VariantHolder() { VariantInit(&v); }
    // VariantClear frees whatever vt says the value owns, so a value read halfway is released when
    // a read throws. The reader resets v after handing it over, so nothing is freed twice.
    ~VariantHolder() { VariantClear(&v); }
    VariantHolder(const VariantHolder&) = delete;
    VariantHolder& operator=(const VariantHolder&) = delete;
};

// Lets SafeArrayPtr destroy an array that a throw leaves behind; ReadSafeArray releases the
// pointer only once the array is complete.
struct SafeArrayDestroyer {
    void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using SafeArrayPtr = std::unique_ptr<SAFEARRAY, SafeArrayDestroyer>;

// Keeps an array locked for a scope.
class SafeArrayLockScope {
public:
    // The lock keeps the array's data in place while element pointers from SafeArrayPtrOfIndex are
    // written through. The destructor unlocks on every exit from the scope, thrown ones included.
    explicit SafeArrayLockScope(SAFEARRAY* array) : array_(array)
    {
        const HRESULT hr = SafeArrayLock(array_);
        if (FAILED(hr))
            throw Archive::Exception(hr, __FILE__, __LINE__);
    }
    ~SafeArrayLockScope() { SafeArrayUnlock(array_); }
    SafeArrayLockScope(const SafeArrayLockScope&) = delete;
    SafeArrayLockScope& operator=(const SafeArrayLockScope&) = delete;

private:
    SAFEARRAY* array_;
};

} // namespace

// ---- Exceptions ----

Archive::Exception::Exception(HRESULT hr, const char* file, int line)
    : Exception(ComposeMessage(ReasonOf(hr), file, line))
{
}

// A null reason gives empty brackets in the message.
Archive::Exception::Exception(const char* reason, const char* file, int line)
    : Exception(ComposeMessage(reason ? reason : "", file, line))
{
}

// The strings are shared rather than owned, so copying the exception, as throwing and catching may
// do, copies only pointers.
Archive::Exception::Exception(std::string message)
    : std::ios_base::failure(message, std::make_error_code(std::io_errc::stream)),
      message_(std::make_shared<const std::string>(message)),
      what_(std::make_shared<const std::string>(message + ": iostream stream error"))
{
}

const char* Archive::Exception::what() const noexcept { return what_->c_str(); }

Archive::BadSchema::BadSchema(const char* file, int line) : Exception("Bad schema", file, line) {}

Archive::EndOfFile::EndOfFile() : Exception(std::string("End of file")) {}

Archive::EndOfFile::EndOfFile(const char* file, int line) : Exception("End of file", file, line) {}

// ---- Fixed-width values ----

void Archive::ReadExact(void* buffer, DWORD count)
{
    // A short read still leaves the buffer partly filled and the position moved past the bytes
    // that were there.
    if (Read(buffer, count) < count)
        throw EndOfFile();
}

void Archive::WriteExact(const void* buffer, DWORD count)
{
    if (Write(buffer, count) < count)
        throw Exception(STG_E_WRITEFAULT, __FILE__, __LINE__);
}

template <class T>
Archive& Archive::ReadValue(T& value)
{
    // Copying through a byte buffer lets value be any trivially copyable type; the static_assert
    // below makes native order the format's order.
    BYTE bytes[sizeof(T)];
    ReadExact(bytes, sizeof(T));
    std::memcpy(&value, bytes, sizeof(T)); // this platform is little-endian, as the format
    return *this;
}

template <class T>
Archive& Archive::WriteValue(T value)
{
    BYTE bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    WriteExact(bytes, sizeof(T));
    return *this;
}

static_assert(std::endian::native == std::endian::little, "the archive format is little-endian");

// Each of these reads or writes exactly sizeof the type with no conversion: 1 byte for BYTE and
// char, 2 for WORD and SHORT, 4 for DWORD, LONG and float, 8 for the rest.
Archive& Archive::operator>>(BYTE& value) { return ReadValue(value); }
Archive& Archive::operator>>(char& value) { return ReadValue(value); }
Archive& Archive::operator>>(WORD& value) { return ReadValue(value); }
Archive& Archive::operator>>(SHORT& value) { return ReadValue(value); }
Archive& Archive::operator>>(DWORD& value) { return ReadValue(value); }
Archive& Archive::operator>>(LONG& value) { return ReadValue(value); }
Archive& Archive::operator>>(float& value) { return ReadValue(value); }
Archive& Archive::operator>>(double& value) { return ReadValue(value); }
Archive& Archive::operator>>(LONGLONG& value) { return ReadValue(value); }
Archive& Archive::operator>>(ULONGLONG& value) { return ReadValue(value); }

Archive& Archive::operator<<(BYTE value) { return WriteValue(value); }
Archive& Archive::operator<<(char value) { return WriteValue(value); }
Archive& Archive::operator<<(WORD value) { return WriteValue(value); }
Archive& Archive::operator<<(SHORT value) { return WriteValue(value); }
Archive& Archive::operator<<(DWORD value) { return WriteValue(value); }
Archive& Archive::operator<<(LONG value) { return WriteValue(value); }
Archive& Archive::operator<<(float value) { return WriteValue(value); }
Archive& Archive::operator<<(double value) { return WriteValue(value); }
Archive& Archive::operator<<(LONGLONG value) { return WriteValue(value); }
Archive& Archive::operator<<(ULONGLONG value) { return WriteValue(value); }

WORD Archive::ReadSchema()
{
    WORD schema = 0;
    *this >> schema;
    return schema;
}

// ---- Counts and strings ----

void Archive::WriteCount(DWORD count)
{
    // The encoding is built in memory first so that the whole count goes out in one WriteExact.
    std::vector<BYTE> bytes;
    oztImage::AppendCount(bytes, count);
    WriteExact(bytes.data(), static_cast<DWORD>(bytes.size()));
}

LONGLONG Archive::ReadCount()
{
    // Every byte is read through ReadExact, so a count cut off by the end of the data raises the
    // EndOfFile that carries no source position.
    return oztImage::ReadCount([this](void* buffer, DWORD count) { ReadExact(buffer, count); });
}

// Finds the end by seeking to it, then returns to where reading was. A position past the end,
// which ArchiveMemory allows, gives 0. Any exception from the seeks, including ArchiveMemory's
// invalid_argument, turns into -1.
LONGLONG Archive::BytesLeft()
{
    try {
        const DWORD here = Seek(0, 1);
        const DWORD end = Seek(0, 2);
        Seek(static_cast<LONG>(here), 0);
        return end >= here ? static_cast<LONGLONG>(end - here) : 0;
    } catch (const std::exception&) {
        return -1;
    }
}

// Grows by at most 64 KiB per step, so a lying count fails at the first missing chunk. For
// example, 200000 bytes are read as 65536, 65536, 65536 and 3392. A count of 0 reads nothing and
// returns an empty vector.
std::vector<BYTE> Archive::ReadBytes(ULONGLONG count)
{
    std::vector<BYTE> bytes;
    while (bytes.size() < count) {
        const DWORD want = static_cast<DWORD>(std::min<ULONGLONG>(kReadChunk, count - bytes.size()));
        const size_t at = bytes.size();
        bytes.resize(at + want);
        ReadExact(bytes.data() + at, want);
    }
    return bytes;
}

namespace {

// ReadBytes for the string and BSTR readers, whose end-of-file names the
// reader's source position.
std::vector<BYTE> ReadPayload(Archive& archive, ULONGLONG count, const char* file, int line)
{
    // Only the position-less EndOfFile is replaced; every other failure passes through unchanged.
    try {
        return archive.ReadBytes(count);
    } catch (const Archive::EndOfFile&) {
        throw Archive::EndOfFile(file, line);
    }
}

} // namespace

Archive& Archive::operator>>(CString& value)
{
    const LONGLONG count = ReadCount();
    // The marker announces UTF-16 text. The next count is in characters, so its payload is twice
    // as many bytes; a second marker in its place is rejected.
    if (count == oztImage::kWideStringMarker) {
        const LONGLONG chars = ReadCount();
        if (chars == oztImage::kWideStringMarker)
            throw BadSchema(__FILE__, __LINE__);
        const std::vector<BYTE> bytes = ReadPayload(*this, static_cast<ULONGLONG>(chars) * 2, __FILE__, __LINE__);
        value = CString(oztImage::DecodeWideString(bytes));
        return *this;
    }
    const std::vector<BYTE> bytes = ReadPayload(*this, static_cast<ULONGLONG>(count), __FILE__, __LINE__);
    value = CString(oztImage::DecodeNarrowString(bytes));
    return *this;
}

Archive& Archive::operator<<(const CString& value)
{
    std::vector<BYTE> bytes;
    try {
        // A string too long for the encoding becomes E_INVALIDARG rather than std::length_error.
        bytes = oztImage::EncodeString(value.str());
    } catch (const std::length_error&) {
        throw Exception(E_INVALIDARG, __FILE__, __LINE__);
    }
    // WriteExact takes a DWORD, so the bytes go out in 64 KiB pieces. For example, 150000 bytes
    // are written as 65536, 65536 and 18928.
    for (size_t at = 0; at < bytes.size(); at += kReadChunk)
        WriteExact(bytes.data() + at, static_cast<DWORD>(std::min<size_t>(kReadChunk, bytes.size() - at)));
    return *this;
}

// ---- VARIANT and SAFEARRAY ----

SAFEARRAY* Archive::ReadSafeArray()
{
    WORD elementType = 0;
    DWORD dims = 0;
    *this >> elementType >> dims;
    // Refused here: zero dimensions, more dimensions than the 16-bit cDims of a SAFEARRAY can
    // hold, or an element type with element size 0.
    const ULONG elementSize = SafeArrayElementSize(elementType);
    if (dims == 0 || dims > 0xFFFF || elementSize == 0)
        throw BadSchema(__FILE__, __LINE__);

    std::vector<SAFEARRAYBOUND> bounds;
    size_t total = 1;
    for (DWORD d = 0; d < dims; ++d) {
        LONG lower = 0;
        DWORD count = 0;
        *this >> lower >> count;
        // The upper bound (lower - 1 for an empty dimension) and the index
        // past it must be LONGs, or a walk over the dimension, here or in a
        // caller, steps beyond LONG's range.
        const LONGLONG upper = static_cast<LONGLONG>(lower) + count - 1;
        // Worked cases: lower = 0x7FFFFFFF with count 1 gives upper = 0x7FFFFFFF, and upper + 1
        // overflows LONG, so it is refused. lower = -5 with count 0 gives upper = -6, which is
        // accepted as an empty dimension.
        if (upper < std::numeric_limits<LONG>::min() || upper + 1 > std::numeric_limits<LONG>::max())
            throw BadSchema(__FILE__, __LINE__);
        bounds.push_back(SAFEARRAYBOUND{count, lower});
        // Checked before multiplying so the running element count cannot wrap. A zero count makes
        // total 0 and skips the check from then on.
        if (count != 0 && total > std::numeric_limits<size_t>::max() / count)
            throw BadSchema(__FILE__, __LINE__);
        total *= count;
    }
    const bool hasPayload = DataTypeHasPayload(elementType);
    if (hasPayload) {
        // With a known remainder, an array needing more bytes than are left fails before it is
        // allocated. With -1, when the back end cannot tell, only ReadExact catches a short input.
        const LONGLONG left = BytesLeft();
        if (total > std::numeric_limits<size_t>::max() / elementSize)
            throw EndOfFile();
        if (left >= 0 && static_cast<ULONGLONG>(total) * elementSize > static_cast<ULONGLONG>(left))
            throw EndOfFile();
    } else if (total > kMaxDatalessElements) {
        // Counts above 1048576 elements are refused for types whose elements are created without
        // reading any byte.
        throw BadSchema(__FILE__, __LINE__);
    }

    // A null result is treated as out of memory.
    SafeArrayPtr array(SafeArrayCreate(elementType, dims, bounds.data()));
    if (!array)
        throw std::bad_alloc();
    // A nonzero total means no dimension is empty, so bounds[0].cElements below is never 0 and the
    // division cannot fault.
    if (hasPayload && total != 0) {
        SafeArrayLockScope lock(array.get());
        // Elements along the first dimension are contiguous, so each row is read in one block.
        // Example: bounds {3 from 0} and {2 from 1} with 4-byte elements give two 12-byte rows at
        // indexes (0,1) and (0,2).
        const ULONGLONG blockBytes = ULONGLONG(elementSize) * bounds[0].cElements;
        std::vector<LONG> index(dims);
        for (DWORD d = 0; d < dims; ++d)
            index[d] = bounds[d].lLbound;
        // One block per row of the first dimension; dimension 2 runs fastest.
        for (size_t row = 0; row < total / bounds[0].cElements; ++row) {
            void* target = nullptr;
            const HRESULT hr = SafeArrayPtrOfIndex(array.get(), index.data(), &target);
            if (FAILED(hr))
                throw Exception(hr, __FILE__, __LINE__);
            ReadExact(target, static_cast<DWORD>(blockBytes));
            // Steps through the indexes like an odometer: dimension 2 advances first, and when it
            // passes its end it resets to its lower bound and carries into the next dimension.
            for (DWORD d = 1; d < dims; ++d) {
                const LONGLONG next = static_cast<LONGLONG>(index[d]) + 1;
                if (next < static_cast<LONGLONG>(bounds[d].lLbound) + bounds[d].cElements) {
                    index[d] = static_cast<LONG>(next);
                    break;
                }
                index[d] = bounds[d].lLbound;
            }
        }
    }
    // Ownership passes to the caller, who must destroy the array.
    return array.release();
}

Archive& Archive::operator>>(VARIANT& value)
{
    VariantHolder read;
    WORD type = 0;
    *this >> type;
    // By-reference values point into another process's memory: never valid.
    if (type & VT_BYREF)
        throw BadSchema(__FILE__, __LINE__);
    // The array pointer is stored before vt, so the holder owns it only once both are set;
    // ReadSafeArray has already freed its array if it threw.
    if (type & VT_ARRAY) {
        read.v.parray = ReadSafeArray();
        read.v.vt = type;
    } else {
        switch (type) {
        case VT_EMPTY:
        case VT_NULL: break;
        case VT_I2:
        // VT_BOOL is read as a 16-bit value, like VT_I2.
        case VT_BOOL: *this >> read.v.iVal; break;
        case VT_I4:
        case VT_ERROR: *this >> read.v.lVal; break;
        case VT_R4: *this >> read.v.fltVal; break;
        case VT_R8:
        case VT_DATE: *this >> read.v.dblVal; break;
        // A currency value is 8 bytes, low 32 bits first, then the signed high half.
        case VT_CY: *this >> read.v.cyVal.s.Lo >> read.v.cyVal.s.Hi; break;
        case VT_UI1: *this >> read.v.bVal; break;
        case VT_BSTR: {
            // A 32-bit byte count, then that many raw bytes. A count of 0 leaves bstrVal null.
            // Scalar types not listed here, VT_I1 and VT_UI2 among them, are refused.
            DWORD bytes = 0;
            *this >> bytes;
            if (bytes != 0) {
                const std::vector<BYTE> payload = ReadPayload(*this, bytes, __FILE__, __LINE__);
                read.v.bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(payload.data()), bytes);
                if (!read.v.bstrVal)
                    throw std::bad_alloc();
            }
            break;
        }
        default: throw BadSchema(__FILE__, __LINE__);
        }
        // Set only after the payload is in place, so a throw above leaves the holder empty and
        // nothing is freed wrongly.
        read.v.vt = type;
    }
    // The old content is released only now, after the whole value was read.
    if (value.vt != VT_EMPTY)
        VariantClear(&value);
    // The bitwise copy moves ownership to value; VariantInit then empties the holder so its
    // destructor frees nothing.
    value = read.v;
    VariantInit(&read.v);
    return *this;
}

// ---- ArchiveFile ----

DWORD ArchiveFile::Read(void* buffer, DWORD count)
{
    // At the end of the file, ReadFile succeeds and reports fewer bytes, which ReadExact turns
    // into EndOfFile.
    DWORD done = 0;
    if (!ReadFile(file_, buffer, count, &done, nullptr))
        throw Exception(HRESULT_FROM_WIN32(GetLastError()), __FILE__, __LINE__);
    return done;
}

DWORD ArchiveFile::Write(const void* buffer, DWORD count)
{
    DWORD done = 0;
    if (!WriteFile(file_, buffer, count, &done, nullptr))
        throw Exception(HRESULT_FROM_WIN32(GetLastError()), __FILE__, __LINE__);
    return done;
}

DWORD ArchiveFile::Seek(LONG offset, int origin)
{
    // Without a high part, 0xFFFFFFFF is both a valid position and the failure value, so only a
    // last error set by this call means failure. Origins 0, 1 and 2 pass straight through as
    // FILE_BEGIN, FILE_CURRENT and FILE_END.
    SetLastError(ERROR_SUCCESS);
    const DWORD position = SetFilePointer(file_, offset, nullptr, static_cast<DWORD>(origin));
    if (position == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
        throw Exception(HRESULT_FROM_WIN32(GetLastError()), __FILE__, __LINE__);
    return position;
}

DWORD ArchiveFile::SetSize(DWORD) { throw Exception(E_UNEXPECTED, __FILE__, __LINE__); }

// ---- ArchiveMemory ----

ArchiveMemory::ArchiveMemory(DWORD growStep) : attached_(false), growStep_(growStep ? growStep : 1) {}

// The caller's bytes are neither copied nor freed and must outlive the archive; Write and SetSize
// refuse to change them.
ArchiveMemory::ArchiveMemory(const void* data, DWORD size)
    : attached_(true),
      data_(static_cast<BYTE*>(const_cast<void*>(data))),
      capacity_(size),
      size_(size),
      growStep_(0xFFFFFFFFu)
{
}

// Only an owned buffer came from realloc and is freed here.
ArchiveMemory::~ArchiveMemory()
{
    if (!attached_)
        std::free(data_);
}

DWORD ArchiveMemory::Read(void* buffer, DWORD count)
{
    if (!data_)
        throw Exception(HRESULT_FROM_WIN32(ERROR_INVALID_USER_BUFFER), __FILE__, __LINE__);
    // Reading stops at size_, not at capacity. Example: size 10, position 8 and count 5 give 2
    // bytes; a position at or past the end gives 0.
    const DWORD n = position_ >= size_ ? 0 : std::min(count, size_ - position_);
    if (n)
        std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return n;
}

void ArchiveMemory::Reserve(DWORD capacity)
{
    // Capacity 0 frees the buffer, so a later Read throws until something is written again.
    if (capacity == capacity_)
        return;
    if (capacity == 0) {
        std::free(data_);
        data_ = nullptr;
        capacity_ = 0;
        return;
    }
    // If realloc fails, the old block stays valid and owned, and data_ is not changed.
    void* grown = std::realloc(data_, capacity);
    if (!grown)
        throw std::bad_alloc();
    data_ = static_cast<BYTE*>(grown);
    capacity_ = capacity;
}

namespace {

// The smallest multiple of step that holds size, or 0 when it does not fit
// in 32 bits.
ULONGLONG RoundUp(ULONGLONG size, DWORD step)
{
    // Example: size 5000 with step 4096 gives 8192. Size 0 gives 0, which callers treat like a
    // result too large for 32 bits and then use the exact size.
    const ULONGLONG rounded = (size + step - 1) / step * step;
    return rounded > 0xFFFFFFFFull ? 0 : rounded;
}

} // namespace

DWORD ArchiveMemory::Write(const void* buffer, DWORD count)
{
    // Returns before the attached check, so an empty write succeeds on any buffer.
    if (count == 0)
        return 0;
    // An attached buffer belongs to the caller and is never written.
    if (attached_)
        throw Exception(HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER), __FILE__, __LINE__);
    // Example: position 0xFFFFFF00 plus count 0x200 passes 32 bits and is refused before any
    // allocation.
    const ULONGLONG end = ULONGLONG(position_) + count;
    if (end > 0xFFFFFFFFull)
        throw std::bad_alloc();
    if (end > capacity_) {
        // When rounding up to the step no longer fits in 32 bits, exactly end bytes are reserved
        // instead.
        const ULONGLONG rounded = RoundUp(end, growStep_);
        Reserve(static_cast<DWORD>(rounded ? rounded : end));
    }
    // Bytes between the old end and a write beyond it read as zeros.
    if (position_ > size_)
        std::memset(data_ + size_, 0, position_ - size_);
    std::memcpy(data_ + position_, buffer, count);
    position_ = static_cast<DWORD>(end);
    size_ = std::max(size_, position_);
    return count;
}

DWORD ArchiveMemory::Seek(LONG offset, int origin)
{
    LONGLONG base = 0;
    switch (origin) {
    case 0: base = 0; break;
    case 1: base = position_; break;
    case 2: base = size_; break;
    default: throw std::invalid_argument("Archive Origin");
    }
    // Seeking past size_ is allowed; a later Write fills the gap with zeros.
    const LONGLONG target = base + offset;
    if (target < 0)
        throw Exception(HRESULT_FROM_WIN32(ERROR_NEGATIVE_SEEK), __FILE__, __LINE__);
    if (target > 0xFFFFFFFFll)
        throw Exception(HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER), __FILE__, __LINE__);
    position_ = static_cast<DWORD>(target);
    return position_;
}

DWORD ArchiveMemory::SetSize(DWORD size)
{
    if (attached_)
        throw Exception(E_UNEXPECTED, __FILE__, __LINE__);
    // Growing fills the new bytes with zeros, and shrinking only lowers size_. The position is
    // left unchanged, even if it now lies past the end.
    const ULONGLONG rounded = RoundUp(size, growStep_);
    Reserve(static_cast<DWORD>(rounded ? rounded : size));
    if (size > size_)
        std::memset(data_ + size_, 0, size - size_);
    size_ = size;
    return size_;
}

// ---- ArchiveStream ----

ArchiveStream::ArchiveStream(IStream* stream) : stream_(stream)
{
    if (!stream_)
        throw Exception(E_POINTER, __FILE__, __LINE__);
    // The reference taken here is dropped by the destructor; a null stream throws before any
    // reference is taken.
    stream_->AddRef();
}

ArchiveStream::~ArchiveStream() { stream_->Release(); }

DWORD ArchiveStream::Read(void* buffer, DWORD count)
{
    ULONG done = 0;
    // S_FALSE at the end of a stream is not a failure, so fewer bytes are returned and ReadExact
    // turns them into EndOfFile.
    const HRESULT hr = stream_->Read(buffer, count, &done);
    if (FAILED(hr))
        throw Exception(hr, __FILE__, __LINE__);
    return done;
}

DWORD ArchiveStream::Write(const void* buffer, DWORD count)
{
    ULONG done = 0;
    const HRESULT hr = stream_->Write(buffer, count, &done);
    if (FAILED(hr))
        throw Exception(hr, __FILE__, __LINE__);
    return done;
}

DWORD ArchiveStream::Seek(LONG offset, int origin)
{
    LARGE_INTEGER move{};
    // A negative offset is sign-extended to 64 bits. Origins 0, 1 and 2 map to STREAM_SEEK_SET,
    // STREAM_SEEK_CUR and STREAM_SEEK_END.
    move.QuadPart = offset;
    ULARGE_INTEGER position{};
    const HRESULT hr = stream_->Seek(move, static_cast<DWORD>(origin), &position);
    if (FAILED(hr))
        throw Exception(hr, __FILE__, __LINE__);
    // Only the low 32 bits of the new position are returned.
    return position.u.LowPart;
}

DWORD ArchiveStream::SetSize(DWORD size)
{
    ULARGE_INTEGER newSize{};
    newSize.QuadPart = size;
    const HRESULT hr = stream_->SetSize(newSize);
    if (FAILED(hr))
        throw Exception(hr, __FILE__, __LINE__);
    return size;
}
