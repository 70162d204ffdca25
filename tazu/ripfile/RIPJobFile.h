// CRIPJobFile: the RIP job file of one batch, written as the RIP worker goes
// (layout in RIPJobFileFormat.h): created with its header and a page table
// of zeros, then the job-level spool data, then one record per page; at the
// end of a batch that went well the page table is filled and the file
// takes its name, otherwise the file and the batch's spool files are
// removed.
//
// The file is written under a name the print server does not look at
// ("~@...") and renamed to "@....kpj" only when it is whole and synced, so
// the server never opens a file still being written or about to be
// removed; the folder is synced after the rename, so that the name is on
// the disk before the station records the hand-over. Once the file has
// its name the print server may be reading it: the hand-over stands, and
// a sync of the folder that fails or cannot be done then is only kept for
// the station to tell (GetFolderSyncs). A number
// is drawn until neither name exists, so two stations putting out batches
// of one title never share a name (and so never a page base name).
//
// The partial file is held under an advisory lock (Almek/FileLock.h) from
// its creation until it has its name or is removed. A station killed while
// writing leaves it unheld: the next batch of any station on the folder
// removes it with its spool files (AbandonedJobFiles.h).
//
// Every failure records the first error of the run in the error text given
// to the constructor, with the system's text where there is one, and
// answers false. Offsets and lengths are 32-bit in the file: a batch whose
// file would pass 4 GiB fails with a text rather than writing a wrong one.
//
// Used by the RIP worker thread only.
#pragma once

#include <functional>
#include <vector>

#include "Almek/ErrorText.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/file_sync.h"
#include "platform/win32/types.h"
#include "tazu/ripfile/RIPJobFileFormat.h"
#include "tazu/ripfile/RIPJobNames.h"

struct IBitmap;

class CRIPJobFile {
public:
    // Gives a number from 0 to 9999 for each try of a name.
    using NumberSource = std::function<int()>;

    // errorText: where failures go; it must outlive the file. numbers: how
    // the file's number is drawn (random when empty).
    explicit CRIPJobFile(CErrorText& errorText, NumberSource numbers = {});
    // A file not finished is removed as a failed one.
    ~CRIPJobFile();
    CRIPJobFile(const CRIPJobFile&) = delete;
    CRIPJobFile& operator=(const CRIPJobFile&) = delete;

    // Creates the file in folder (as GetRIPFolder gives it) under a free
    // number and writes the header with a page table of header.pageCount
    // zeros; the header's page base name is set here.
    bool Create(const CString& folder, const CString& jobName, RIPJobHeader header);
    bool IsOpen() const { return m_file != nullptr; }
    const RIPJobNames& GetNames() const { return m_names; }

    // The job-level spool data: none (a length of 0), or the bytes of a
    // file from offset on.
    bool WriteNoJobSpool();
    bool CopyFileToJobFile(const CString& path, ULONGLONG offset);

    // A page record: its head, its image, its part list; then EndPage
    // enters the record in the page table.
    bool BeginPage(const RIPPageRecordHead& head);
    // The image's length and bytes as the image runtime's writer encodes
    // them: the page image (JPEG, good quality) or a lossless copy. False
    // with a text when there is no image or it offers no writer; a failing
    // call of the image runtime raises _com_error.
    bool WriteImageBlob(IBitmap* image, bool pageImage);
    bool WritePartList(const std::vector<BYTE>& partList);
    void EndPage();
    // The name page (pages written + 1) is put out under.
    CString GetNextPageName() const;
    DWORD GetPagesWritten() const { return static_cast<DWORD>(m_recordOffsets.size()); }

    // ok: fills the page table, syncs and closes the file and gives it its
    // name; true once it has its name, however the sync of its folder after
    // that ended (GetFolderSyncs). Otherwise, or when a step before the
    // name fails, the file and every spool file of the batch are removed;
    // false.
    bool Finish(bool ok);
    // The RIP folder of a file that took its name, with how its syncs ended
    // where that was not plainly done: the file's, when its file system
    // syncs nothing, else the folder's after the rename (which may have
    // failed). Empty before.
    const win32::FolderSyncs& GetFolderSyncs() const { return m_folderSyncs; }

private:
    bool Complete();
    void Remove();
    void Close();
    bool Write(const void* bytes, DWORD count, int line);
    bool Write(const std::vector<BYTE>& bytes, int line);
    // The file position; false with a text when it cannot be had.
    bool Tell(ULONGLONG& position, int line);
    bool Seek(ULONGLONG position, int line);
    // A position or length that must fit a 32-bit field; false with a text
    // when it does not.
    bool Fits32(ULONGLONG value, int line);
    void SetLastErrorText(int line);
    // The same from an errno.
    void SetErrnoText(int error, int line);

    CErrorText& m_errorText;
    NumberSource m_numbers;
    HANDLE m_file = nullptr;
    // The partial file under m_names is this object's, and so are the
    // spool files of its page base: removed unless the file is handed over.
    bool m_owned = false;
    RIPJobNames m_names;
    DWORD m_pageCount = 0;
    ULONGLONG m_tableOffset = 0;
    ULONGLONG m_recordOffset = 0;
    std::vector<DWORD> m_recordOffsets;
    win32::FolderSyncs m_folderSyncs;
};
