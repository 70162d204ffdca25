// Archive: the binary serialiser of every persistent record. A record is a
// 16-bit schema word followed by its fields as raw little-endian bytes, with
// counts and strings in the counted encoding shared with the image library.
#pragma once

#include <ios>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/stream.h"
#include "platform/com/variant.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/hresult.h"
#include "platform/win32/types.h"

class Archive {
public:
    // The failure of an archive operation. what() gives the message followed
    // by ": iostream stream error".
    class Exception : public std::ios_base::failure {
    public:
        // Reason: the system text of hr ("Unknown error" when there is none).
        Exception(HRESULT hr, const char* file, int line);
        Exception(const char* reason, const char* file, int line);
        const char* what() const noexcept override;
        const std::string& Message() const { return *message_; }

    protected:
        // The whole message, without source position.
        explicit Exception(std::string message);

    private:
        std::shared_ptr<const std::string> message_;
        std::shared_ptr<const std::string> what_;
    };

    // A record whose schema word this reader does not accept.
    class BadSchema : public Exception {
    public:
        BadSchema(const char* file, int line);
    };

    // Fewer bytes than a value needs.
    class EndOfFile : public Exception {
    public:
        // The message is just "End of file" (fixed-size reads).
        EndOfFile();
        EndOfFile(const char* file, int line);
    };

    virtual ~Archive() = default;

    // Returns the number of bytes read, fewer at the end of the data.
    virtual DWORD Read(void* buffer, DWORD count) = 0;
    virtual DWORD Write(const void* buffer, DWORD count) = 0;
    // origin 0 from the start, 1 from the current position, 2 from the end.
    virtual DWORD Seek(LONG offset, int origin) = 0;
    virtual DWORD SetSize(DWORD size) = 0;
    DWORD Truncate() { return SetSize(Seek(0, 1)); }
    DWORD Clear() { return SetSize(Seek(0, 0)); }

    Archive& operator>>(BYTE& value);
    Archive& operator>>(char& value);
    Archive& operator>>(WORD& value);
    Archive& operator>>(SHORT& value);
    Archive& operator>>(DWORD& value);
    Archive& operator>>(LONG& value);
    Archive& operator>>(float& value);
    Archive& operator>>(double& value);
    Archive& operator>>(LONGLONG& value);
    Archive& operator>>(ULONGLONG& value);
    Archive& operator>>(CString& value);
    // Reads a VARIANT. The target is changed only when the whole value was
    // read; on failure it keeps what it held.
    Archive& operator>>(VARIANT& value);

    Archive& operator<<(BYTE value);
    Archive& operator<<(char value);
    Archive& operator<<(WORD value);
    Archive& operator<<(SHORT value);
    Archive& operator<<(DWORD value);
    Archive& operator<<(LONG value);
    Archive& operator<<(float value);
    Archive& operator<<(double value);
    Archive& operator<<(LONGLONG value);
    Archive& operator<<(ULONGLONG value);
    Archive& operator<<(const CString& value);
    Archive& operator<<(const WCHAR* value) { return *this << CString(value); }

    WORD ReadSchema();
    // The counted encoding: below 0xFF one byte; else 0xFF and a 16-bit count
    // below 0xFFFE; else 0xFF, 0xFFFF and a 32-bit count. Reading gives -1
    // for the wide-string marker (0xFF, 0xFFFE).
    LONGLONG ReadCount();
    void WriteCount(DWORD count);
    // A SAFEARRAY with its own element type, dimensions and data.
    SAFEARRAY* ReadSafeArray();

    // Reads exactly count bytes or raises the position-less EndOfFile.
    void ReadExact(void* buffer, DWORD count);
    // Writes all count bytes or raises.
    void WriteExact(const void* buffer, DWORD count);
    // Reads count bytes whose number comes from the input, in chunks, so a
    // lying count costs no more memory than the bytes really there; raises
    // the position-less EndOfFile when the data end first.
    std::vector<BYTE> ReadBytes(ULONGLONG count);

private:
    template <class T>
    Archive& ReadValue(T& value);
    template <class T>
    Archive& WriteValue(T value);
    // The bytes between the position and the end, or -1 when the back end
    // cannot tell.
    LONGLONG BytesLeft();
};

// Over a Win32 file handle, which stays the caller's.
class ArchiveFile : public Archive {
public:
    explicit ArchiveFile(HANDLE file) : file_(file) {}

    DWORD Read(void* buffer, DWORD count) override;
    DWORD Write(const void* buffer, DWORD count) override;
    DWORD Seek(LONG offset, int origin) override;
    // Files cannot be resized through an archive: always E_UNEXPECTED.
    DWORD SetSize(DWORD size) override;

private:
    HANDLE file_;
};

// Over memory: an owned buffer that grows in steps, or a caller's buffer
// attached read-only.
class ArchiveMemory : public Archive {
public:
    explicit ArchiveMemory(DWORD growStep);
    ArchiveMemory(const void* data, DWORD size);
    ~ArchiveMemory() override;
    ArchiveMemory(const ArchiveMemory&) = delete;
    ArchiveMemory& operator=(const ArchiveMemory&) = delete;

    DWORD Read(void* buffer, DWORD count) override;
    DWORD Write(const void* buffer, DWORD count) override;
    DWORD Seek(LONG offset, int origin) override;
    DWORD SetSize(DWORD size) override;

    const BYTE* Data() const { return data_; }
    DWORD Size() const { return size_; }
    DWORD Position() const { return position_; }
    bool IsAttached() const { return attached_; }

private:
    void Reserve(DWORD capacity);

    bool attached_;
    BYTE* data_ = nullptr;
    DWORD capacity_ = 0;
    DWORD size_ = 0;
    DWORD position_ = 0;
    DWORD growStep_;
};

// Over a COM stream, holding a reference for its lifetime.
class ArchiveStream : public Archive {
public:
    explicit ArchiveStream(IStream* stream);
    ~ArchiveStream() override;
    ArchiveStream(const ArchiveStream&) = delete;
    ArchiveStream& operator=(const ArchiveStream&) = delete;

    DWORD Read(void* buffer, DWORD count) override;
    DWORD Write(const void* buffer, DWORD count) override;
    DWORD Seek(LONG offset, int origin) override;
    DWORD SetSize(DWORD size) override;

private:
    IStream* stream_;
};
