#include "tazu/ripfile/BatchSpoolFiles.h"

#include "platform/win32/file.h"
#include "platform/win32/folder_search.h"

namespace {

bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// Moves at past a run of at least one digit; false when there is none.
bool SkipDigits(const CString& text, int& at)
{
    const int start = at;
    while (at < text.GetLength() && IsDigit(text[at]))
        ++at;
    return at > start;
}

} // namespace

bool IsBatchSpoolFileName(const CString& name, const CString& baseName)
{
    if (baseName.IsEmpty() || name.Left(baseName.GetLength()) != baseName)
        return false;
    int at = baseName.GetLength();
    if (!SkipDigits(name, at))
        return false;
    if (at < name.GetLength() && name[at] == u'^') {
        ++at;
        if (!SkipDigits(name, at))
            return false;
    }
    return name.Mid(at) == u".spl";
}

void DeleteBatchSpoolFiles(const CString& folder, const CString& baseName)
{
    // The search's own matching ignores case; the names are checked exactly.
    win32::FolderSearch search(folder + baseName + u"*.spl");
    WIN32_FIND_DATAW data{};
    while (search.Next(data)) {
        const CString name(data.cFileName);
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsBatchSpoolFileName(name, baseName))
            DeleteFileW(folder + name);
    }
}
