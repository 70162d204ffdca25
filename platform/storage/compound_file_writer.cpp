/*
 * Writes a WriteNode tree as a compound file through libgsf without touching the target until the
 * whole file is on disk. WriteCompoundFile makes a temporary file beside the target and passes its
 * descriptor to WriteToDescriptor. That function wraps the descriptor in a FILE and a libgsf sink,
 * writes the tree through TreeWriter, then flushes and syncs. The file is then renamed onto the
 * target. TemporaryFile unlinks the temporary name on every path except a successful rename.
 */
#include "platform/storage/compound_file_writer.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <unistd.h>

#include "platform/storage/element_info.h"
#include "platform/storage/gsf_ref.h"
#include "platform/storage/gsf_setup.h"
#include "platform/storage/storage_error.h"
#include "platform/win32/file.h"
#include "platform/win32/last_error.h"
#include "platform/win32/unicode.h"

namespace storage {
namespace {

// A file created under a fresh name; removed again unless kept.
class TemporaryFile {
public:
    ~TemporaryFile()
    {
        if (!path_.empty() && !kept_)
            ::unlink(path_.c_str());
    }

    // Creates "~stg<hex>.tmp" in the folder: a name that no reader of the
    // folder looks for.
    HRESULT Create(const std::filesystem::path& folder, int& fd)
    {
        // Each thread seeds its own generator once, so threads do not share generator state.
        thread_local std::mt19937 random{std::random_device{}()};
        for (int attempt = 0; attempt < 100; ++attempt) {
            char name[32];
            std::snprintf(name, sizeof name, "~stg%08X.tmp", static_cast<unsigned>(random()));
            const std::string candidate = (folder / name).string();
            // O_EXCL makes creation fail when the name exists, so an existing file is never opened
            // or truncated. That case is retried with a new name.
            fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                path_ = candidate;
                return S_OK;
            }
            // Only a name clash is retried; every other failure, such as a missing folder or no
            // permission, is returned at once.
            if (errno != EEXIST)
                return StorageErrorFromErrno(errno);
        }
        return STG_E_FILEALREADYEXISTS;
    }

    const std::string& path() const { return path_; }
    void Keep() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};

struct FileCloser {
    void operator()(FILE* file) const noexcept { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// libgsf reports some write failures only on the sink.
HRESULT SinkResult(GsfOutput* sink, gboolean ok)
{
    // An error recorded on the sink overrides the call's own result, because libgsf can report
    // success from the call while the sink has failed.
    if (const GError* error = gsf_output_error(sink))
        return StorageErrorFromWrite(error);
    return ok ? S_OK : STG_E_WRITEFAULT;
}

class TreeWriter {
public:
    explicit TreeWriter(GsfOutput* sink) : sink_(sink) {}

    HRESULT WriteChildren(GsfOutfile* parent, const WriteNode& storage)
    {
        for (const auto& child : storage.children) {
            const std::string name = WideToUtf8(child->name);
            // The last argument makes the child a storage or a stream. The name is passed as
            // UTF-8, converted from the stored UTF-16.
            auto out = GsfRef<GsfOutput>::adopt(gsf_outfile_new_child(parent, name.c_str(), child->storage));
            if (!out)
                return STG_E_WRITEFAULT;
            HRESULT hr = child->storage ? WriteStorage(out.get(), *child) : WriteStream(out.get(), *child);
            // The child is closed even when its content failed, but the close result is taken only
            // when everything before it succeeded.
            const gboolean closed = gsf_output_close(out.get());
            if (SUCCEEDED(hr))
                hr = SinkResult(sink_, closed);
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    }

    static void SetClassId(GsfOutput* storage, const CLSID& clsid)
    {
        unsigned char bytes[16];
        ClassIdToBytes(clsid, bytes);
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(storage), bytes);
    }

private:
    HRESULT WriteStorage(GsfOutput* out, const WriteNode& node)
    {
        SetClassId(out, node.clsid);
        return WriteChildren(GSF_OUTFILE(out), node);
    }

    HRESULT WriteStream(GsfOutput* out, const WriteNode& node)
    {
        // An empty stream still exists in the file, just with no data.
        if (node.data.empty())
            return S_OK;
        const gboolean ok = gsf_output_write(out, node.data.size(), node.data.data());
        return SinkResult(sink_, ok);
    }

    GsfOutput* sink_;
};

// Writes the whole file to an open descriptor, which it takes over.
HRESULT WriteToDescriptor(int fd, const std::string& name, const WriteNode& root)
{
    FilePtr file(::fdopen(fd, "wb"));
    // When fdopen fails, the descriptor is not owned by any FILE, so it is closed here by hand.
    if (!file) {
        const int err = errno;
        ::close(fd);
        return StorageErrorFromErrno(err);
    }
    HRESULT hr = S_OK;
    {
        // Early returns inside this scope leave the FILE closed by FilePtr. The scope ends the
        // libgsf objects before the FILE is flushed and closed below.
        auto sink = GsfRef<GsfOutput>::adopt(gsf_output_stdio_new_FILE(name.c_str(), file.get(), TRUE));
        if (!sink)
            return STG_E_WRITEFAULT;
        auto outRoot = GsfRef<GsfOutfile>::adopt(gsf_outfile_msole_new(sink.get()));
        if (!outRoot)
            return STG_E_WRITEFAULT;
        TreeWriter::SetClassId(GSF_OUTPUT(outRoot.get()), root.clsid);
        TreeWriter writer(sink.get());
        hr = writer.WriteChildren(outRoot.get(), root);
        // Closing the root writes out the file's tables, so its result counts along with any error
        // on the sink.
        const gboolean closed = gsf_output_close(GSF_OUTPUT(outRoot.get()));
        if (SUCCEEDED(hr))
            hr = SinkResult(sink.get(), closed);
    }
    // The data is flushed and synced before the rename, so the name never points at a file still
    // in the cache.
    if (SUCCEEDED(hr) && (std::fflush(file.get()) != 0 || ::fsync(::fileno(file.get())) != 0))
        hr = StorageErrorFromErrno(errno);
    const int closed = std::fclose(file.release());
    if (SUCCEEDED(hr) && closed != 0)
        hr = StorageErrorFromErrno(errno);
    return hr;
}

} // namespace

HRESULT WriteCompoundFile(const std::u16string& path, const WriteNode& root, bool replace)
{
    EnsureGsf();
    // The temporary file goes in the target's own folder, so the rename stays within one folder.
    std::filesystem::path folder = std::filesystem::path(win32::NativePath(path)).parent_path();
    // A bare file name has no parent path, so the current folder is used.
    if (folder.empty())
        folder = ".";
    TemporaryFile temporary;
    int fd = -1;
    HRESULT hr = temporary.Create(folder, fd);
    if (FAILED(hr))
        return hr;
    hr = WriteToDescriptor(fd, temporary.path(), root);
    if (FAILED(hr))
        return hr;
    const std::u16string temporaryWide = Utf8ToWide(temporary.path());
    if (!MoveFileExW(temporaryWide.c_str(), path.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0))
        return StorageErrorFromWin32(GetLastError());
    // After the rename the temporary name no longer refers to this file, so the destructor must
    // not unlink it.
    temporary.Keep();
    return S_OK;
}

} // namespace storage
