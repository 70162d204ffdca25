#include "tazu/foundation/PrintedRecord.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include "Almek/FileObstacle.h"
#include "platform/win32/descriptor.h"
#include "platform/win32/file.h"
#include "platform/win32/file_sync.h"
#include "platform/win32/regular_file.h"
#include "platform/win32/unicode.h"
#include "platform/win32/user_folders.h"
#include "tazu/foundation/SourceDisposal.h"

namespace {

// The name space of the digests that name the records: a fixed id of the
// station's own, so that a path always gives the same name.
constexpr const char* kRecordNameSpace = "5b1f3c2e-9a47-4d0b-8e61-2c7a9f4d8b13";
constexpr const char* kRecordEnding = ".printed";

// The folder of the records; empty without a home.
std::string RecordFolder()
{
    const std::string state = win32::UserStateFolder();
    return state.empty() ? std::string() : state + "/rastelo/printed";
}

// The claimed file as the record names it: resolved, so that one file has
// one record however its folder was written.
std::string RecordedPath(const CString& claimedPath)
{
    return win32::NativePath(ResolvePath(claimedPath).str());
}

// The file name of the record of path: a name-based id (SHA-1) of the path.
std::string RecordName(const std::string& path)
{
    uuid_t space;
    uuid_parse(kRecordNameSpace, space);
    uuid_t id;
    uuid_generate_sha1(id, space, path.data(), path.size());
    char text[37];
    uuid_unparse_lower(id, text);
    return std::string(text) + kRecordEnding;
}

// Makes the folder, private to the user, with the folders above it.
bool MakeRecordFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), error);
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Sets why (when given) to what kept the step at path (a file in the
// record folder) from being done, from errno, and answers false.
bool Fail(CString* why, const std::string& path)
{
    const DWORD error = win32::ErrorFromErrno(errno);
    if (why) {
        const FileObstacle obstacle = DescribeFileObstacle(CString(Utf8ToWide(path).c_str()), error);
        *why = obstacle.what + u"; " + obstacle.remedy;
    }
    return false;
}

bool NoHome(CString* why)
{
    if (why)
        *why = u"the user has no home folder";
    return false;
}

// Writes the record durably: a temporary file synced, renamed, the folder
// synced. Only this station writes this record, so one fixed temporary
// name serves; a killed writer's leftover is cut and used again.
bool WriteRecord(const std::string& folder, const std::string& record, const std::string& path, CString* why)
{
    const std::string temporary = record + ".new";
    win32::Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.Get() < 0)
        return Fail(why, temporary);
    if (!win32::WriteAll(fd.Get(), path + "\n") || !win32::SyncDescriptor(fd.Get()) || !fd.Close() ||
        ::rename(temporary.c_str(), record.c_str()) != 0) {
        Fail(why, temporary);
        ::unlink(temporary.c_str());
        return false;
    }
    return win32::SyncFolder(folder) || Fail(why, record);
}

} // namespace

CString GetPrintedRecordFolder()
{
    return CString(Utf8ToWide(RecordFolder()).c_str());
}

bool RecordPrinted(const CString& claimedPath, CString* why)
{
    const std::string folder = RecordFolder();
    if (folder.empty())
        return NoHome(why);
    const std::string path = RecordedPath(claimedPath);
    const std::string record = folder + "/" + RecordName(path);
    if (!MakeRecordFolder(folder))
        return Fail(why, record);
    return WriteRecord(folder, record, path, why);
}

bool DropPrintedRecord(const CString& claimedPath, CString* why)
{
    const std::string folder = RecordFolder();
    if (folder.empty())
        return true;
    const std::string record = folder + "/" + RecordName(RecordedPath(claimedPath));
    if (::unlink(record.c_str()) == 0)
        return win32::SyncFolder(folder) || Fail(why, record);
    // Asked again, as the refusal need not say: not there is no record (a
    // folder that is a file holds none either).
    const int refusal = errno;
    struct stat st {};
    if (::lstat(record.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return true;
    errno = refusal;
    return Fail(why, record);
}

bool CanRecordPrinted(CString* why)
{
    const std::string folder = RecordFolder();
    if (folder.empty())
        return NoHome(why);
    // Named after the process, so that two stations of one user never
    // remove each other's; no record ends so.
    const std::string probe = folder + "/probe-" + std::to_string(::getpid()) + ".new";
    if (!MakeRecordFolder(folder))
        return Fail(why, probe);
    win32::Descriptor fd(::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.Get() < 0)
        return Fail(why, probe);
    // Written and synced as a record is: a full disk may still take an
    // empty file.
    const bool written = win32::WriteAll(fd.Get(), probe + "\n") && win32::SyncDescriptor(fd.Get()) && fd.Close();
    const int error = errno;
    if (::unlink(probe.c_str()) != 0 || !written) {
        if (!written)
            errno = error;
        return Fail(why, probe);
    }
    return true;
}

bool IsRecordedPrinted(const CString& claimedPath)
{
    const std::string folder = RecordFolder();
    if (folder.empty())
        return false;
    const std::string path = RecordedPath(claimedPath);
    const std::string expected = path + "\n";
    std::vector<BYTE> bytes;
    // A record holds its path and nothing more: anything longer is no
    // record of this path.
    if (!win32::ReadRegularFile(folder + "/" + RecordName(path), expected.size(), bytes))
        return false;
    return std::string(bytes.begin(), bytes.end()) == expected;
}
