/*
 * Lists a folder for the Win32 search calls by reading all of its entries at once. FindFirstFileW
 * splits the pattern into folder and mask, keeps each entry whose name survives a UTF-8 round trip
 * and matches the mask, describes it with lstat and stat, sorts what is kept and hands it out
 * through a FindObject registered as a handle. FindNextFileW and FindClose look that handle up
 * again and refuse a handle of any other kind. GetFileAttributesExW describes one path the same
 * way, and FindUnaddressableNames reports the names a search drops.
 */
#include "platform/win32/find_file.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include "platform/win32/error_codes.h"
#include "platform/win32/handle.h"
#include "platform/win32/last_error.h"
#include "platform/win32/unicode.h"

namespace win32 {
namespace {

// One listed entry: its UTF-16 name and the attributes, times and size that Describe gave it.
struct FoundEntry {
    std::u16string name;
    WIN32_FILE_ATTRIBUTE_DATA data{};
};

// The entries of one search, read whole when it starts.
class FindObject final : public KernelObject {
public:
    explicit FindObject(std::vector<FoundEntry> entries) : entries_(std::move(entries)) {}
    // Returns a pointer into entries_, valid while the object lives; null once every entry has
    // been handed out, and null on every later call.
    const FoundEntry* Next() { return next_ < entries_.size() ? &entries_[next_++] : nullptr; }

private:
    std::vector<FoundEntry> entries_;
    size_t next_ = 0;
};

BOOL Fail(DWORD code)
{
    SetLastError(code);
    return FALSE;
}

WIN32_FILE_ATTRIBUTE_DATA DataOf(const struct stat& st, bool link, bool hidden)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (S_ISDIR(st.st_mode))
        data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    else if (S_ISREG(st.st_mode))
        data.dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE;
    else
        data.dwFileAttributes = FILE_ATTRIBUTE_SYSTEM;
    if (!(st.st_mode & S_IWUSR))
        data.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    if (link)
        data.dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    if (hidden)
        data.dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
    // struct stat carries no birth time, so the creation time comes from st_ctim, the last status
    // change.
    data.ftCreationTime = FileTimeFromTimespec(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    data.ftLastAccessTime = FileTimeFromTimespec(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    data.ftLastWriteTime = FileTimeFromTimespec(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    // Only regular files report a size, split into halves: 5 GiB (0x140000000) gives a low half of
    // 0x40000000 and a high half of 1. Folders and other entries stay at 0.
    if (S_ISREG(st.st_mode)) {
        const auto size = static_cast<unsigned long long>(st.st_size);
        data.nFileSizeLow = static_cast<DWORD>(size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    }
    return data;
}

// What a listing says of the entry at path: a symbolic link by what it
// leads to, or as a system file when it leads nowhere. False when the entry
// is gone.
bool Describe(const std::string& path, bool hidden, WIN32_FILE_ATTRIBUTE_DATA& data)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    if (!S_ISLNK(st.st_mode)) {
        data = DataOf(st, false, hidden);
        return true;
    }
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0) {
        data = DataOf(target, true, hidden);
    } else {
        // A link that leads nowhere keeps the link's own times and a size of 0, since a link is
        // not a regular file; only its attributes are replaced.
        data = DataOf(st, true, hidden);
        data.dwFileAttributes = FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_REPARSE_POINT |
                                (hidden ? FILE_ATTRIBUTE_HIDDEN : 0);
    }
    return true;
}

// A name this layer can address: valid UTF-8 and without a backslash, which
// UTF-16 paths read as a separator.
bool Addressable(const std::string& name, const std::u16string& wide)
{
    // The UTF-16 round trip must give back the same bytes; a name it changes could not be opened
    // by a path built from its UTF-16 form.
    return name.find('\\') == std::string::npos && WideToUtf8(wide) == name;
}

void Fill(const FoundEntry& entry, WIN32_FIND_DATAW* out)
{
    *out = WIN32_FIND_DATAW{};
    out->dwFileAttributes = entry.data.dwFileAttributes;
    out->ftCreationTime = entry.data.ftCreationTime;
    out->ftLastAccessTime = entry.data.ftLastAccessTime;
    out->ftLastWriteTime = entry.data.ftLastWriteTime;
    out->nFileSizeHigh = entry.data.nFileSizeHigh;
    out->nFileSizeLow = entry.data.nFileSizeLow;
    // A longer name is cut to MAX_PATH - 1 code units so that the terminator still fits.
    const size_t length = std::min<size_t>(entry.name.size(), MAX_PATH - 1);
    std::copy_n(entry.name.begin(), length, out->cFileName);
    out->cFileName[length] = 0;
}

} // namespace
} // namespace win32

bool MatchesFindPattern(std::u16string_view name, std::u16string_view pattern)
{
    // As a plain pattern, "*.*" would require a dot in the name; as "*" it matches every name,
    // dotless ones included.
    if (pattern == u"*.*")
        pattern = u"*";
    const std::u16string n = ToUpper(name);
    const std::u16string p = ToUpper(pattern);
    // Greedy match that returns to the last "*" on a mismatch.
    size_t ni = 0, pi = 0, starP = std::u16string::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == u'?' || p[pi] == n[ni])) {
            ++ni;
            ++pi;
        } else if (pi < p.size() && p[pi] == u'*') {
            starP = pi++;
            starN = ni;
        } else if (starP != std::u16string::npos) {
            // On a mismatch after a star, the star swallows one more name character and the
            // pattern resumes just after the star.
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest of the name, so "AB*" matches "AB".
    while (pi < p.size() && p[pi] == u'*')
        ++pi;
    return pi == p.size();
}

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data)
{
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::u16string_view whole(pattern);
    // The folder keeps its trailing separator, and a pattern with none lists the current folder. A
    // pattern ending in a separator leaves an empty mask, which matches no entry and so gives
    // ERROR_FILE_NOT_FOUND.
    const size_t split = whole.find_last_of(u"\\/");
    const std::u16string folder(split == std::u16string_view::npos ? u"." : whole.substr(0, split + 1));
    const std::u16string_view mask = split == std::u16string_view::npos ? whole : whole.substr(split + 1);
    const std::string native = win32::NativePath(folder);

    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(native.c_str()), ::closedir);
    if (!dir) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : win32::ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    // Entry paths need a slash between folder and name; "." has none.
    const std::string prefix = native.empty() || native.back() == '/' ? native : native + '/';
    std::vector<win32::FoundEntry> entries;
    while (const dirent* item = ::readdir(dir.get())) {
        const std::string name(item->d_name);
        std::u16string wide = Utf8ToWide(name);
        if (!win32::Addressable(name, wide) || !MatchesFindPattern(wide, mask))
            continue;
        win32::FoundEntry entry;
        // An entry removed between readdir and lstat is skipped.
        if (!win32::Describe(prefix + name, !name.empty() && name[0] == '.', entry.data))
            continue;
        entry.name = std::move(wide);
        entries.push_back(std::move(entry));
    }
    if (entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // u16string compares by code unit, so "B" (0x42) sorts before "a" (0x61).
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    auto search = std::make_shared<win32::FindObject>(std::move(entries));
    // entries is non-empty here, so the first Next is never null.
    win32::Fill(*search->Next(), data);
    SetLastError(ERROR_SUCCESS);
    return win32::RegisterHandle(std::move(search));
}

BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data)
{
    if (!data)
        return win32::Fail(ERROR_INVALID_PARAMETER);
    auto object = win32::LookupHandleAs<win32::FindObject>(search);
    if (!object)
        return FALSE;
    const win32::FoundEntry* entry = object->Next();
    if (!entry)
        return win32::Fail(ERROR_NO_MORE_FILES);
    win32::Fill(*entry, data);
    return TRUE;
}

BOOL FindClose(HANDLE search)
{
    // A handle of another kind is refused here rather than closed.
    if (!win32::LookupHandleAs<win32::FindObject>(search))
        return FALSE;
    return CloseHandle(search);
}

BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, void* information)
{
    if (!path || !information || level != GetFileExInfoStandard)
        return win32::Fail(ERROR_INVALID_PARAMETER);
    const std::string native = win32::NativePath(path);
    const size_t slash = native.find_last_of('/');
    // With no slash, npos + 1 wraps to 0 and the first character is checked. "dir/.x" is hidden;
    // "dir/" is not, as nothing follows the slash.
    const bool hidden = native.size() > slash + 1 && native[slash + 1] == '.';
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // Describe fails only when lstat does, so errno is still lstat's.
    if (!win32::Describe(native, hidden, data))
        return win32::Fail(win32::ErrorFromErrno(errno));
    *static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information) = data;
    return TRUE;
}

LONG CompareFileTime(const FILETIME* first, const FILETIME* second)
{
    const auto value = [](const FILETIME* t) {
        // The two halves form one 64-bit count, so a single comparison orders the times.
        return (static_cast<unsigned long long>(t->dwHighDateTime) << 32) | t->dwLowDateTime;
    };
    const auto a = value(first);
    const auto b = value(second);
    return a < b ? -1 : a > b ? 1 : 0;
}

std::vector<std::string> FindUnaddressableNames(LPCWSTR folder)
{
    std::vector<std::string> names;
    if (!folder)
        return names;
    // An empty folder string means the current folder.
    const std::string native = win32::NativePath(*folder ? std::u16string_view(folder) : u".");
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(native.c_str()), ::closedir);
    if (!dir)
        return names;
    while (const dirent* item = ::readdir(dir.get())) {
        const std::string name(item->d_name);
        if (!win32::Addressable(name, Utf8ToWide(name)))
            names.push_back(name);
    }
    // Sorted by byte value, as the file system holds the names.
    std::sort(names.begin(), names.end());
    return names;
}
