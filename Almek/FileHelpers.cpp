/*
 * Splits and joins path texts by scanning for separator characters, where "\", "/" and ":" end a
 * folder part but only "\" and "/" count as trailing. It also replaces characters that are not
 * allowed in file names. It finds the temporary folder and makes temporary file names through the
 * Win32 calls, and shows a non-native Qt dialog for choosing a folder.
 */
#include "Almek/FileHelpers.h"

#include <QFileDialog>

#include "platform/win32/file.h"

namespace {

// The colon splits a drive from the rest but is never trimmed or added as a trailing separator.
bool IsSeparator(WCHAR c) { return c == u'\\' || c == u'/' || c == u':'; }
bool IsTrailingSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

// The index of the last separator of text, or -1.
int LastSeparator(const CString& text)
{
    // Scans from the end, so the last separator is found; -1 when there is none.
    for (int i = text.GetLength() - 1; i >= 0; --i)
        if (IsSeparator(text[i]))
            return i;
    return -1;
}

} // namespace

CString GetPathFileName(const CString& path)
{
    // Starting one before the end skips a final separator: "a/b/" gives "b/", "a/b" gives "b"; a
    // path without a separator is returned whole.
    for (int i = path.GetLength() - 2; i >= 0; --i)
        if (IsSeparator(path[i]))
            return path.Mid(i + 1);
    return path;
}

CString GetPathFileTitle(const CString& path)
{
    // The extension is looked for in the file name only, so a dot in a
    // folder name never cuts the title.
    const CString name = path.Mid(LastSeparator(path) + 1);
    const int dot = name.ReverseFind(u'.');
    // dot > 0 keeps ".profile" whole; "a.tar.gz" gives "a.tar".
    return dot > 0 ? name.Left(dot) : name;
}

CString GetPathFolder(const CString& path)
{
    const int last = LastSeparator(path);
    // last > 0 means a separator at index 0 gives an empty folder: "/etc" gives "", "a/b" gives
    // "a".
    return last > 0 ? path.Left(last) : CString();
}

CString AddPathSeparator(const CString& path)
{
    // "a:" still gets the separator, since the colon is not trailing.
    if (path.IsEmpty() || IsTrailingSeparator(path[path.GetLength() - 1]))
        return path;
    return path + kPathSeparator;
}

CString RemovePathSeparator(const CString& path)
{
    // Only one separator is removed: "a//" gives "a/".
    if (!path.IsEmpty() && IsTrailingSeparator(path[path.GetLength() - 1]))
        return path.Left(path.GetLength() - 1);
    return path;
}

CString SanitizeFileName(const CString& text)
{
    CString result = text;
    // Each listed character is replaced throughout the text.
    for (WCHAR unsafe : std::u16string_view(u"\"\\/:|><?*"))
        result.Replace(unsafe, u'_');
    return result;
}

bool GetTempFolder(CString& folder)
{
    std::u16string buffer(MAX_PATH, u'\0');
    for (;;) {
        // GetTempPathW returns the length it wrote when the buffer fits, or the size it needs when
        // the buffer is too small; the loop grows the buffer until it fits, and 0 means failure.
        const DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0) {
            folder.Empty();
            return false;
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            folder = CString(std::move(buffer));
            return true;
        }
        buffer.assign(length, u'\0');
    }
}

bool MakeTempFileName(const CString& folder, const CString& prefix, UINT unique, CString& name)
{
    CString where = folder;
    // An empty folder means the system temporary folder; only failing to find it returns false.
    if (where.IsEmpty() && !GetTempFolder(where))
        return false;
    std::u16string made;
    // A failed name leaves the text empty and still returns true.
    if (GetTempFileNameW(where, prefix, unique, made) == 0)
        name.Empty();
    else
        name = CString(std::move(made));
    return true;
}

CString BrowseForFolder(QWidget* owner, const CString& initialFolder, const CString& title)
{
    QFileDialog dialog(owner, title.ToQString(), initialFolder.ToQString());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setObjectName(QStringLiteral("BrowseForFolder"));
    // Cancel, or an empty selection, gives back initialFolder unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return initialFolder;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return initialFolder;
    return CString(chosen.first());
}
