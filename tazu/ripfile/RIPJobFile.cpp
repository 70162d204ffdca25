#include "tazu/ripfile/RIPJobFile.h"

#include <random>

#include "Almek/FileLock.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/file_sync.h"
#include "platform/win32/handle.h"
#include "platform/win32/last_error.h"
#include "platform/win32/timing.h"
#include "tazu/ripfile/AbandonedJobFiles.h"
#include "tazu/ripfile/BatchSpoolFiles.h"

namespace {

// Tries of a name before giving up: the numbers of a title in one folder
// are used up long before this.
constexpr int kNameTries = 20000;

CRIPJobFile::NumberSource RandomNumbers()
{
    auto generator = std::make_shared<std::mt19937>(std::random_device{}() ^ GetTickCount());
    return [generator] { return std::uniform_int_distribution<int>(0, 9999)(*generator); };
}

bool Exists(const CString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

} // namespace

CRIPJobFile::CRIPJobFile(CErrorText& errorText, NumberSource numbers)
    : m_errorText(errorText), m_numbers(numbers ? std::move(numbers) : RandomNumbers())
{
}

CRIPJobFile::~CRIPJobFile()
{
    Remove();
}

bool CRIPJobFile::Create(const CString& folder, const CString& jobName, RIPJobHeader header)
{
    RemoveAbandonedJobFiles(folder);
    for (int tries = 0;; ++tries) {
        if (tries == kNameTries) {
            m_errorText.SetFromCode(ERROR_FILE_EXISTS, FormatSourceLine(__FILE__, __LINE__));
            return false;
        }
        m_names = MakeRIPJobNames(folder, jobName, m_numbers() % 10000);
        HANDLE file = CreateFileW(m_names.partialFile, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            SetLastErrorText(__LINE__);
            return false;
        }
        // Held from the first moment to the last: a station that starts a
        // batch removes every partial file nobody holds. Held by another in
        // this instant, the file is one such station's to remove.
        if (TryLockFile(file, m_names.partialFile) == ERROR_LOCK_VIOLATION) {
            CloseHandle(file);
            continue;
        }
        m_file = file;
        m_owned = true;
        // A finished file of that number: the name holds while the file is
        // being written, so a number is free only when both names are.
        if (!Exists(m_names.jobFile))
            break;
        // That batch's spool files are the print server's: only the name
        // taken here is given up.
        DeleteFileW(m_names.partialFile);
        Close();
        m_owned = false;
    }
    header.pageBaseName = m_names.pageBaseName;
    m_pageCount = header.pageCount;
    m_recordOffsets.clear();
    m_folderSyncs.clear();
    const std::vector<BYTE> bytes = EncodeRIPJobHeader(header);
    m_tableOffset = bytes.size() - 4ull * header.pageCount;
    if (!Write(bytes, __LINE__)) {
        Finish(false);
        return false;
    }
    return true;
}

CString CRIPJobFile::GetNextPageName() const
{
    CString name;
    name.Format(u"%s%u", m_names.pageBase.GetString(), GetPagesWritten() + 1);
    return name;
}

bool CRIPJobFile::Finish(bool ok)
{
    const bool kept = ok && Complete();
    if (!kept)
        Remove();
    return kept;
}

bool CRIPJobFile::Complete()
{
    if (!IsOpen())
        return false;
    // The run ends well only after every page was written.
    if (GetPagesWritten() != m_pageCount) {
        m_errorText.SetFromCode(ERROR_INVALID_DATA, FormatSourceLine(__FILE__, __LINE__));
        return false;
    }
    if (!Seek(m_tableOffset, __LINE__) || !Write(EncodeRIPPageTable(m_recordOffsets), __LINE__))
        return false;
    const win32::SyncResult fileSynced = win32::SyncDescriptorResult(win32::FileDescriptorOf(m_file));
    if (fileSynced.Failed()) {
        SetErrnoText(fileSynced.error, __LINE__);
        return false;
    }
    // Never over another file: the name was free when the number was drawn
    // and only a station holding the partial name takes it. Renamed while
    // still held, so that no station takes the whole file for an abandoned
    // one.
    if (!MoveFileExW(m_names.partialFile, m_names.jobFile, 0)) {
        SetLastErrorText(__LINE__);
        return false;
    }
    // The file and its spool files are the print server's now, which may
    // be reading them already: nothing of them is taken back, whatever
    // follows.
    m_owned = false;
    Close();
    // The name on the disk before the station records the hand-over: a
    // record that outlives a power cut the name did not would dispose of
    // the job's source as printed. Where that cannot be had, the station
    // tells the operator rather than print the batch a second time.
    const std::string folder = win32::NativePath(m_names.folder.str());
    const win32::SyncResult folderSynced = win32::SyncFolderResult(folder);
    const win32::SyncResult& told = folderSynced.end != win32::SyncResult::End::Synced ? folderSynced : fileSynced;
    m_folderSyncs.assign(1, {folder, told});
    return true;
}

void CRIPJobFile::Remove()
{
    if (m_owned) {
        m_owned = false;
        // The spool files first: as long as the partial file is there, a
        // station that starts a batch finds what is left of this one.
        DeleteBatchSpoolFiles(m_names.folder, m_names.pageBaseName);
        DeleteFileW(m_names.partialFile);
    }
    Close();
}

void CRIPJobFile::Close()
{
    if (m_file)
        CloseHandle(m_file);
    m_file = nullptr;
}

bool CRIPJobFile::Write(const void* bytes, DWORD count, int line)
{
    DWORD written = 0;
    if (!WriteFile(m_file, bytes, count, &written, nullptr) || written != count) {
        SetLastErrorText(line);
        return false;
    }
    return true;
}

bool CRIPJobFile::Write(const std::vector<BYTE>& bytes, int line)
{
    if (!Fits32(bytes.size(), line))
        return false;
    return Write(bytes.data(), static_cast<DWORD>(bytes.size()), line);
}

bool CRIPJobFile::Tell(ULONGLONG& position, int line)
{
    LARGE_INTEGER zero{};
    LARGE_INTEGER here{};
    if (!SetFilePointerEx(m_file, zero, &here, FILE_CURRENT)) {
        SetLastErrorText(line);
        return false;
    }
    position = static_cast<ULONGLONG>(here.QuadPart);
    return true;
}

bool CRIPJobFile::Seek(ULONGLONG position, int line)
{
    LARGE_INTEGER target{};
    target.QuadPart = static_cast<LONGLONG>(position);
    if (!SetFilePointerEx(m_file, target, nullptr, FILE_BEGIN)) {
        SetLastErrorText(line);
        return false;
    }
    return true;
}

bool CRIPJobFile::Fits32(ULONGLONG value, int line)
{
    if (value <= 0xFFFFFFFFull)
        return true;
    m_errorText.SetFromText(u"The RIP job file would grow beyond 4 GB, more than it can describe.",
                            FormatSourceLine(__FILE__, line));
    return false;
}

void CRIPJobFile::SetErrnoText(int error, int line)
{
    m_errorText.SetFromCode(win32::ErrorFromErrno(error), FormatSourceLine(__FILE__, line));
}

void CRIPJobFile::SetLastErrorText(int line) { m_errorText.SetFromLastError(FormatSourceLine(__FILE__, line)); }
