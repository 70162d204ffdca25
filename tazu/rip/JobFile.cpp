#include "tazu/rip/JobFile.h"

#include <array>
#include <vector>

#include "Almek/Archive.h"
#include "platform/com/com_ptr.h"
#include "platform/storage/storage.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/rip/IcmTableReader.h"
#include "tazu/rip/ImageFileScriptPrint.h"
#include "tazu/rip/JobCheckWord.h"
#include "tazu/rip/JobFileFormat.h"
#include "tazu/rip/JobHeaderBounds.h"
#include "tazu/rip/JobPageRecordReader.h"

namespace {

constexpr WORD kLayout1Version = 0x0100;
constexpr WORD kLayout2Version = 0x0200;
constexpr WORD kSingleIcmVersion = 0x0300;
constexpr WORD kIcmTableVersion = 0x0400;

// What "@Header" says of the job, gathered before anything is made of it.
struct JobHeader {
    std::array<BYTE, 16> jobId{};
    DWORD jobValue = 0;
    CString user;
    CString computer;
    DATE sent = 0;
    CString detail;
    CString name;
    std::unique_ptr<IcmTable> icmTable;
    std::vector<JobPageRecord> pages;
};

bool ReadRecords(Archive& archive, JobHeader& job, ULONGLONG minRecordBytes,
                 bool (*readRecord)(Archive&, JobPageRecord&))
{
    const DWORD count = ReadBoundedCount(archive, minRecordBytes);
    for (DWORD i = 0; i < count; ++i) {
        job.pages.emplace_back();
        if (!readRecord(archive, job.pages.back()))
            return false;
    }
    return true;
}

bool ReadLayout1(Archive& archive, JobHeader& job)
{
    job.detail = ReadBoundedString(archive);
    job.name = ReadBoundedString(archive);
    return ReadRecords(archive, job, kMinPageRecordBytes1, ReadJobPageRecord1);
}

bool ReadLayout2(Archive& archive, WORD major, JobHeader& job)
{
    archive.ReadExact(job.jobId.data(), static_cast<DWORD>(job.jobId.size()));
    archive >> job.jobValue;
    job.user = ReadBoundedString(archive);
    job.computer = ReadBoundedString(archive);
    archive >> job.sent;
    job.detail = ReadBoundedString(archive);
    job.name = ReadBoundedString(archive);
    WORD checkWord = 0;
    archive >> checkWord;
    if (checkWord != JobCheckWord(job.jobId, job.jobValue))
        return false;
    if (major == kSingleIcmVersion)
        job.icmTable = ReadIcmEntry(archive);
    else if (major == kIcmTableVersion)
        job.icmTable = ReadIcmTable(archive);
    return ReadRecords(archive, job, kMinPageRecordBytes2, ReadJobPageRecord2);
}

// Reads the whole header: false for a header this station does not take.
bool ReadHeader(Archive& archive, JobHeader& job)
{
    if (!ReadJobSignature(archive))
        return false;
    WORD version = 0;
    archive >> version;
    const WORD major = version & 0xFF00;
    switch (major) {
    case kLayout1Version: return ReadLayout1(archive, job);
    case kLayout2Version:
    case kSingleIcmVersion:
    case kIcmTableVersion: return ReadLayout2(archive, major, job);
    default: return false;
    }
}

bool ReadHeaderOfFile(const CString& path, JobHeader& job)
{
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root)) || !root)
        return false;
    ComPtr<IStream> header;
    if (FAILED(root->OpenStream(kJobHeaderStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &header)) ||
        !header)
        return false;
    ArchiveStream archive(header);
    return ReadHeader(archive, job);
}

JobFileItems MakeItems(const CString& path, JobHeader& job)
{
    JobFileItems result;
    result.source = std::make_shared<CImageSource>(path.GetString());
    CImageSource& source = *result.source;
    source.jobId = job.jobId;
    source.jobValue = job.jobValue;
    source.user = job.user;
    source.computer = job.computer;
    source.sent = job.sent;
    source.detail = job.detail;
    source.title = job.name;
    source.name = job.name;
    if (job.icmTable)
        source.SetIcmTable(std::move(job.icmTable));
    for (const JobPageRecord& record : job.pages) {
        auto item = std::make_shared<CImageFileScriptPrint>(result.source, record, job.detail, job.name);
        item->SetCutMarks(record.cutMarks);
        result.items.append(std::move(item));
    }
    return result;
}

// The items of the header that read(job) reads, made only when the whole
// header was read and taken.
template <class Read>
JobFileItems ReadJob(const CString& path, Read read)
{
    try {
        JobHeader job;
        if (!read(job))
            return {};
        return MakeItems(path, job);
    } catch (...) {
        // Short reads, bad records, lengths beyond the end, memory: all say
        // that this is not a job file to print.
        return {};
    }
}

} // namespace

JobFileItems ReadJobFile(const CString& path)
{
    // The file is read whole and closed before anything is made of it, so
    // a rejected file has no source that could move it.
    return ReadJob(path, [&](JobHeader& job) { return ReadHeaderOfFile(path, job); });
}

JobFileItems ReadJobHeader(Archive& header, const CString& path)
{
    return ReadJob(path, [&](JobHeader& job) { return ReadHeader(header, job); });
}

JobFileItems OpenJobFile(const CString& path)
{
    JobFileItems items = ReadJobFile(path);
    if (!items.source || items.items.isEmpty())
        return {};
    return items;
}
