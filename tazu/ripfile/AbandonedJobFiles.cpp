#include "tazu/ripfile/AbandonedJobFiles.h"

#include "Almek/FileLock.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file.h"
#include "platform/win32/folder_search.h"
#include "tazu/ripfile/BatchSpoolFiles.h"

namespace {

// The page base name of a partial file's name ("~@t_0042.kpj" gives
// "@t_0042#"); empty for a name that is not one, compared exactly as the
// files were named.
CString PageBaseOfPartial(const CString& name)
{
    const int stem = name.GetLength() - 4;
    if (stem <= 2 || name.Left(2) != u"~@" || name.Mid(stem) != u".kpj")
        return {};
    return name.Mid(1, stem - 1) + u"#";
}

} // namespace

void RemoveAbandonedJobFiles(const CString& folder)
{
    win32::FolderSearch search(folder + u"~@*.kpj");
    WIN32_FIND_DATAW data{};
    while (search.Next(data)) {
        const CString name(data.cFileName);
        const CString baseName = PageBaseOfPartial(name);
        if (baseName.IsEmpty() || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        // Taken, the lock keeps a writer from starting under this name while
        // its remains go; a station that could not lock the file (held, or a
        // file system without locks) leaves it.
        CFileLock lock;
        if (lock.Acquire(folder + name, false) != ERROR_SUCCESS)
            continue;
        // The partial file last, so that what is left is found again.
        DeleteBatchSpoolFiles(folder, baseName);
        DeleteFileW(folder + name);
    }
}
