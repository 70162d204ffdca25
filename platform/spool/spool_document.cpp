/*
 * Writes one PWG Raster document to a temporary file beside its output name, then moves it into
 * place at Finish. Create claims the output name with an empty file, makes the temporary file,
 * opens the libcups writer into written_ and writes its sync word. Each AddPage writes a patched
 * header, then the page's encoded rows, and records where the header starts. Finish puts the page
 * count into every header and renames the temporary file over the output name. The first error is
 * kept in failure_ and reported by later calls, and Abandon deletes both files unless the document
 * finished.
 */
#include "platform/spool/spool_document.h"

#include <algorithm>

#include "platform/spool/pwg_page.h"
#include "platform/spool/sheet_rows.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/last_error.h"

namespace spool {
namespace {

// The largest piece one WriteFile call takes.
constexpr size_t kMaxWrite = size_t(1) << 30;

// The folder part of a path, "." when it has none.
std::u16string FolderOf(std::u16string_view path)
{
    const size_t slash = path.find_last_of(u"/\\");
    if (slash == std::u16string_view::npos)
        return u".";
    // Both kinds of slash split the path. For "/x" the root "/" is kept rather than an empty
    // folder.
    return std::u16string(path.substr(0, slash == 0 ? 1 : slash));
}

// Keeps the calling thread's last error across cleaning up after a failure.
class LastErrorKept {
public:
    LastErrorKept() : error_(GetLastError()) {}
    ~LastErrorKept() { SetLastError(error_); }

private:
    DWORD error_;
};

HANDLE OpenForWriting(const std::u16string& path, DWORD disposition)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // Failure becomes null so the result can be tested like a pointer; the last error stays as
    // CreateFileW set it.
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

} // namespace

std::unique_ptr<SpoolDocument> SpoolDocument::Create(std::u16string_view output)
{
    std::unique_ptr<SpoolDocument> document(new SpoolDocument);
    document->output_ = output;
    // The output name is ours from here on, or the document does not start.
    HANDLE held = OpenForWriting(document->output_, CREATE_NEW);
    if (!held)
        return nullptr;
    // CREATE_NEW fails when the file already exists, so a document never overwrites a file it did
    // not create. The empty file only reserves the name, and holdsName_ makes Abandon delete it.
    CloseHandle(held);
    document->holdsName_ = true;
    // With 0 as the unique number, GetTempFileNameW creates the file itself, which is why it is
    // opened with OPEN_EXISTING. It lies in the output's folder, where the final MoveFileExW
    // renames it.
    if (GetTempFileNameW(FolderOf(output).c_str(), u"~sp", 0, document->temporary_) == 0) {
        document->Abandon();
        return nullptr;
    }
    document->file_.Reset(OpenForWriting(document->temporary_, OPEN_EXISTING));
    if (!document->file_) {
        document->Abandon();
        return nullptr;
    }
    // The writer puts its sync word into written_ straight away, and the next step copies that
    // word to the file.
    document->stream_ = OpenPwgWriter(document->written_);
    if (!document->stream_) {
        document->Fail(ERROR_NOT_ENOUGH_MEMORY);
        document->Abandon();
        return nullptr;
    }
    if (!document->Write(document->written_)) {
        document->Abandon();
        return nullptr;
    }
    return document;
}

// Abandon keeps the caller's last error and leaves a finished document be.
SpoolDocument::~SpoolDocument() { Abandon(); }

// Only the first error is kept. Later calls report it again, so the cause of a failure survives
// the cleanup steps.
bool SpoolDocument::Fail(DWORD error)
{
    if (failure_ == 0)
        failure_ = error;
    SetLastError(failure_);
    return false;
}

bool SpoolDocument::Write(std::span<const BYTE> bytes)
{
    while (!bytes.empty()) {
        const size_t piece = std::min(bytes.size(), kMaxWrite);
        DWORD written = 0;
        if (!WriteFile(file_.Get(), bytes.data(), static_cast<DWORD>(piece), &written, nullptr))
            return Fail(GetLastError());
        // position_ is the file offset of the next byte; AddPage records it as the place where a
        // header starts.
        position_ += piece;
        bytes = bytes.subspan(piece);
    }
    return true;
}

// This moves the file pointer, so it is used only in Finish, after all the sequential writes.
bool SpoolDocument::WriteAt(ULONGLONG offset, std::span<const BYTE> bytes)
{
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file_.Get(), at, nullptr, FILE_BEGIN))
        return Fail(GetLastError());
    DWORD written = 0;
    if (!WriteFile(file_.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        return Fail(GetLastError());
    return true;
}

bool SpoolDocument::AddPage(const Sheet& sheet, const gdi::PixelView& drawn, const EscapeRecord* record,
                            const std::function<bool()>& goOn)
{
    // A failed, finished or abandoned document takes no more pages. A failed one reports its first
    // error again.
    if (failure_ != 0 || finished_ || abandoned_)
        return Fail(failure_ != 0 ? failure_ : ERROR_INVALID_PRINTER_STATE);
    cups_page_header2_t header = MakePageHeader(sheet);
    // Clearing written_ makes it receive exactly this page's header, which must be a full header's
    // size before it is patched.
    written_.clear();
    if (!cupsRasterWriteHeader2(stream_.get(), &header) || written_.size() != kPageHeaderSize)
        return Fail(ERROR_INVALID_PARAMETER);
    SetImageBox(written_, sheet);
    SetVendorData(written_, record ? EncodeEscapeRecord(*record) : std::vector<BYTE>());
    // The page count is written as 0 for now; Finish overwrites it once the total is known.
    SetPageCount(written_, 0);
    // The offset is taken before the write, but kept only once the header has been written.
    const ULONGLONG headerAt = position_;
    if (!Write(written_))
        return false;
    headerOffsets_.push_back(headerAt);

    const SheetRows rows(sheet, drawn);
    // The sheet's rows must match the header's width and height, so that each filled row has the
    // length the encoder expects.
    if (rows.Width() != static_cast<int>(header.cupsWidth) || rows.Height() != static_cast<int>(header.cupsHeight))
        return Fail(ERROR_INVALID_PARAMETER);
    // These flags record why EncodeRows stopped, since it only answers false.
    bool writeFailed = false;
    bool cancelled = false;
    const bool encoded = EncodeRows(
        header, [&rows](int y, BYTE* row) { rows.Fill(y, row); },
        [&](std::span<const BYTE> bytes) {
            // Write keeps its error in failure_, which is read afterwards instead of the last
            // error.
            writeFailed = !Write(bytes);
            return !writeFailed;
        },
        [&] {
            // A missing goOn never cancels.
            cancelled = goOn && !goOn();
            return !cancelled;
        });
    // Bands are written on another thread, whose last error is not ours.
    if (!encoded)
        return Fail(writeFailed ? failure_ : cancelled ? ERROR_CANCELLED : ERROR_NOT_ENOUGH_MEMORY);
    return true;
}

bool SpoolDocument::Finish()
{
    if (finished_ || abandoned_)
        return Fail(ERROR_INVALID_PRINTER_STATE);
    // A document that has already failed writes no counts, but still goes through Abandon below.
    bool ok = failure_ == 0;
    // The count of pages in every page's header, now that it is known.
    const DWORD pages = Pages();
    // The count is big-endian, like the header's other words: 3 pages give the bytes 00 00 00 03.
    const BYTE count[4] = {BYTE(pages >> 24), BYTE(pages >> 16), BYTE(pages >> 8), BYTE(pages)};
    for (size_t i = 0; ok && i < headerOffsets_.size(); ++i)
        ok = WriteAt(headerOffsets_[i] + kPageCountOffset, count);
    if (ok && !FlushFileBuffers(file_.Get()))
        ok = Fail(GetLastError());
    // Release hands the handle over, so file_ does not try to close it again whether or not
    // CloseHandle succeeds.
    if (ok && !CloseHandle(file_.Release()))
        ok = Fail(GetLastError());
    // Replaces the empty file that held the name.
    if (ok && !MoveFileExW(temporary_.c_str(), output_.c_str(), MOVEFILE_REPLACE_EXISTING))
        ok = Fail(GetLastError());
    // Abandon deletes the temporary file and the claimed output name. The caller is then left with
    // the first failure as the last error.
    if (!ok) {
        Abandon();
        SetLastError(failure_);
        return false;
    }
    finished_ = true;
    return true;
}

void SpoolDocument::Abandon()
{
    // Runs at most once, and never after a successful Finish, whose renamed file must stay.
    if (finished_ || abandoned_)
        return;
    LastErrorKept kept;
    abandoned_ = true;
    // The writer and the file handle are released before the deletes, because the temporary file
    // cannot be deleted while this handle is open without delete sharing.
    stream_.reset();
    file_.Reset();
    if (!temporary_.empty())
        DeleteFileW(temporary_.c_str());
    if (holdsName_)
        DeleteFileW(output_.c_str());
}

} // namespace spool
