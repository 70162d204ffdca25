/*
 * Serves positioned reads of a file opened for reading and exposes them to libgsf as a GsfInput
 * subtype. FileSource guards its descriptor with a mutex, so Close cannot land in the middle of a
 * read and every read after it fails. Each input made by CreateSourceInput holds a shared_ptr to
 * the source plus a scratch buffer. libgsf reads through Read at its own cur_offset, and copies
 * made through Dup share the same source.
 */
#include "platform/storage/file_source.h"

#include <cerrno>
#include <new>
#include <vector>

#include <gsf/gsf-input-impl.h>
#include <unistd.h>

#include "platform/storage/storage_error.h"
#include "platform/win32/file.h"
#include "platform/win32/handle.h"
#include "platform/win32/last_error.h"

namespace storage {

HRESULT FileSource::Open(const std::u16string& path, DWORD shareMode, std::shared_ptr<FileSource>& result)
{
    // Cleared first so that every failure path leaves result null.
    result.reset();
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, shareMode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return StorageErrorFromWin32(GetLastError());
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) {
        // The error is taken before CloseHandle, which may overwrite the thread's last error.
        const DWORD error = GetLastError();
        CloseHandle(handle);
        return StorageErrorFromWin32(error);
    }
    try {
        result = std::make_shared<FileSource>(handle, win32::FileDescriptorOf(handle),
                                              static_cast<ULONGLONG>(size.QuadPart));
    } catch (...) {
        // The handle is not yet owned by any FileSource, so it is closed here when allocation
        // throws.
        CloseHandle(handle);
        return CurrentExceptionResult();
    }
    return S_OK;
}

FileSource::FileSource(HANDLE handle, int fd, ULONGLONG size) : handle_(handle), fd_(fd), size_(size) {}

FileSource::~FileSource() { Close(); }

bool FileSource::ReadAt(ULONGLONG offset, void* buffer, size_t count)
{
    std::lock_guard lock(mutex_);
    // Compared as a remainder so offset + count cannot overflow: with size 100, offset 90 and
    // count 20, 20 > 10 and the read is refused.
    if (fd_ < 0 || offset > size_ || count > size_ - offset)
        return false;
    auto* bytes = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd_, bytes + done, count - done, static_cast<off_t>(offset + done));
        // An interrupted pread is retried; a zero return means the file ended before count bytes,
        // for example when it shrank after opening.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void FileSource::Close()
{
    std::lock_guard lock(mutex_);
    if (fd_ < 0 && !handle_)
        return;
    CloseHandle(handle_);
    handle_ = nullptr;
    fd_ = -1;
}

namespace {

// What a source input keeps besides GsfInput's own fields; constructed and
// destroyed in place inside the GObject instance.
struct SourceData {
    std::shared_ptr<FileSource> source;
    std::vector<guint8> buffer;
};

// GsfInput comes first so that a GsfInput* and the instance pointer are the same address, which
// the casts in DataOf rely on.
struct SourceInput {
    GsfInput base;
    alignas(SourceData) unsigned char data[sizeof(SourceData)];
};

GObjectClass* parentClass = nullptr;

SourceData& DataOf(GsfInput* input)
{
    // launder is needed because the SourceData was placement-constructed inside raw bytes by
    // InstanceInit.
    return *std::launder(reinterpret_cast<SourceData*>(reinterpret_cast<SourceInput*>(input)->data));
}

GType SourceInputType();

void InstanceInit(GTypeInstance* instance, gpointer)
{
    new (reinterpret_cast<SourceInput*>(instance)->data) SourceData();
}

void Finalize(GObject* object)
{
    // The C++ members are destroyed before the parent's finalize, while the instance memory is
    // still valid.
    DataOf(reinterpret_cast<GsfInput*>(object)).~SourceData();
    parentClass->finalize(object);
}

// Called from C: nothing may be thrown out of it.
const guint8* Read(GsfInput* input, size_t count, guint8* buffer) noexcept
{
    try {
        SourceData& data = DataOf(input);
        // With a null buffer libgsf expects a pointer into the input's own storage. It grows to
        // the largest count asked for and is reused by later calls.
        if (!buffer) {
            if (data.buffer.size() < count)
                data.buffer.resize(count);
            buffer = data.buffer.data();
        }
        if (!data.source->ReadAt(static_cast<ULONGLONG>(input->cur_offset), buffer, count))
            return nullptr;
        return buffer;
    } catch (...) {
        return nullptr;
    }
}

gboolean Seek(GsfInput*, gsf_off_t, GSeekType) noexcept
{
    return FALSE; // positions are kept by GsfInput; each read is by position
}

GsfInput* Dup(GsfInput* input, GError**) noexcept
{
    try {
        // The new input shares the same FileSource, and release hands libgsf the reference that
        // g_object_new produced.
        return CreateSourceInput(DataOf(input).source).release();
    } catch (...) {
        return nullptr;
    }
}

void ClassInit(gpointer klass, gpointer)
{
    parentClass = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = Finalize;
    auto* inputClass = static_cast<GsfInputClass*>(klass);
    inputClass->Read = Read;
    inputClass->Seek = Seek;
    inputClass->Dup = Dup;
}

GType SourceInputType()
{
    // The function-local static registers the type once, even when several threads reach it first.
    static const GType type =
        g_type_register_static_simple(GSF_INPUT_TYPE, g_intern_static_string("RasteloStorageSource"),
                                      sizeof(GsfInputClass), ClassInit, sizeof(SourceInput), InstanceInit, GTypeFlags(0));
    return type;
}

} // namespace

GsfRef<GsfInput> CreateSourceInput(std::shared_ptr<FileSource> source)
{
    // g_object_new returns a reference the caller owns, so it is adopted rather than retained.
    auto input = GsfRef<GsfInput>::adopt(static_cast<GsfInput*>(g_object_new(SourceInputType(), nullptr)));
    DataOf(input.get()).source = std::move(source);
    // The size is set so libgsf refuses reads past the end before calling Read.
    gsf_input_set_size(input.get(), static_cast<gsf_off_t>(DataOf(input.get()).source->Size()));
    return input;
}

} // namespace storage
