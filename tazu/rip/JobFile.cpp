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

// Why a file gives no job, in the operator's words, set where a read says no.
namespace refusals {
constexpr const char16_t* kNotCompound = u"not a job file";
constexpr const char16_t* kDamagedCompound = u"a damaged compound file";
constexpr const char16_t* kNoHeader = u"a compound file without a job header";
constexpr const char16_t* kNotPrintJob = u"a compound file that is no print job";
constexpr const char16_t* kCheckWord = u"a job file whose check word does not match its job id";
constexpr const char16_t* kBadRecord =
    u"a job file with a page no page can be made of (copies outside 1 to 9999, or a size not above 0)";
constexpr const char16_t* kBadHeader = u"a job file whose header is damaged or cut short";
constexpr const char16_t* kNoPages = u"a job file without pages";
} // namespace refusals

CString UnknownVersion(WORD version)
{
    CString text;
    text.Format(u"a job file of version 0x%04X, which this station does not read", unsigned{version});
    return text;
}

bool ReadRecords(Archive& archive, JobHeader& job, ULONGLONG minRecordBytes,
                 bool (*readRecord)(Archive&, JobPageRecord&), CString& refusal)
{
    const DWORD count = ReadBoundedCount(archive, minRecordBytes);
    for (DWORD i = 0; i < count; ++i) {
        job.pages.emplace_back();
        if (!readRecord(archive, job.pages.back())) {
            refusal = refusals::kBadRecord;
            return false;
        }
    }
    return true;
}

bool ReadLayout1(Archive& archive, JobHeader& job, CString& refusal)
{
    job.detail = ReadBoundedString(archive);
    job.name = ReadBoundedString(archive);
    return ReadRecords(archive, job, kMinPageRecordBytes1, ReadJobPageRecord1, refusal);
}

bool ReadLayout2(Archive& archive, WORD major, JobHeader& job, CString& refusal)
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
    if (checkWord != JobCheckWord(job.jobId, job.jobValue)) {
        refusal = refusals::kCheckWord;
        return false;
    }
    if (major == kSingleIcmVersion)
        job.icmTable = ReadIcmEntry(archive);
    else if (major == kIcmTableVersion)
        job.icmTable = ReadIcmTable(archive);
    return ReadRecords(archive, job, kMinPageRecordBytes2, ReadJobPageRecord2, refusal);
}

// Reads the whole header: false, with the refusal, for a header this
// station does not take.
bool ReadHeader(Archive& archive, JobHeader& job, CString& refusal)
{
    if (!ReadJobSignature(archive)) {
        refusal = refusals::kNotPrintJob;
        return false;
    }
    WORD version = 0;
    archive >> version;
    const WORD major = version & 0xFF00;
    switch (major) {
    case kLayout1Version: return ReadLayout1(archive, job, refusal);
    case kLayout2Version:
    case kSingleIcmVersion:
    case kIcmTableVersion: return ReadLayout2(archive, major, job, refusal);
    default: refusal = UnknownVersion(version); return false;
    }
}

// Reads the header of the job file at path: false for a file this station
// does not take, with the refusal when the file itself says so; a failure
// that may pass (the file shared, gone, not readable) gives none.
bool ReadHeaderOfFile(const CString& path, JobHeader& job, JobFileItems& refused)
{
    ComPtr<IStorage> root;
    HRESULT hr = StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root);
    if (FAILED(hr) || !root) {
        if (hr == STG_E_INVALIDHEADER) {
            refused.refusal = refusals::kNotCompound;
            refused.notCompound = true;
        } else if (hr == STG_E_DOCFILECORRUPT) {
            refused.refusal = refusals::kDamagedCompound;
        }
        return false;
    }
    ComPtr<IStream> header;
    hr = root->OpenStream(kJobHeaderStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &header);
    if (FAILED(hr) || !header) {
        if (hr == STG_E_FILENOTFOUND)
            refused.refusal = refusals::kNoHeader;
        else if (hr == STG_E_DOCFILECORRUPT)
            refused.refusal = refusals::kDamagedCompound;
        return false;
    }
    ArchiveStream archive(header);
    return ReadHeader(archive, job, refused.refusal);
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

// The items of the header that read(job, refused) reads, made only when
// the whole header was read and taken; else the empty result with what the
// read said of the file.
template <class Read>
JobFileItems ReadJob(const CString& path, Read read)
{
    JobFileItems refused;
    try {
        JobHeader job;
        if (read(job, refused))
            return MakeItems(path, job);
    } catch (const Archive::Exception&) {
        // Short reads, bad records, lengths beyond the end.
        refused.refusal = refusals::kBadHeader;
    } catch (...) {
        // Memory, or a failure of the system: nothing said of the file.
    }
    return refused;
}

} // namespace

JobFileItems ReadJobFile(const CString& path)
{
    // The file is read whole and closed before anything is made of it, so
    // a rejected file has no source that could move it.
    return ReadJob(path, [&](JobHeader& job, JobFileItems& refused) { return ReadHeaderOfFile(path, job, refused); });
}

JobFileItems ReadJobHeader(Archive& header, const CString& path)
{
    return ReadJob(path,
                   [&](JobHeader& job, JobFileItems& refused) { return ReadHeader(header, job, refused.refusal); });
}

JobFileItems OpenJobFile(const CString& path)
{
    JobFileItems items = ReadJobFile(path);
    if (items.source && items.items.isEmpty()) {
        JobFileItems empty;
        empty.refusal = refusals::kNoPages;
        return empty;
    }
    return items;
}
