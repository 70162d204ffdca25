/*
 * Wraps the system's profile-name and colour-directory calls in grow-and-retry loops, and
 * classifies and tidies paths by hand. NormalizePath is the shared step: MakeProfilePathRelative
 * normalises both the path and the colour directory with it, then compares them as a plain
 * case-sensitive prefix.
 */
#include "Almek/ProfilePath.h"

#include <vector>

#include "platform/icm/icm.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

namespace {

// A first guess that fits nearly every name; the system tells us when not.
constexpr DWORD kFirstGuess = MAX_PATH;

bool IsSeparator(WCHAR c) { return c == u'/' || c == u'\\'; }
bool IsDriveLetter(WCHAR c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// -1 absolute, 1 relative, 0 invalid.
int Classify(const std::u16string& p)
{
    if (p.empty())
        return 1;
    if (p[0] == u':')
        return 0;
    // A drive form: "C:/x" is absolute, "C:x" is relative to that drive's current folder, and
    // "1:/x" is invalid.
    if (p.size() >= 2 && p[1] == u':') {
        if (!IsDriveLetter(p[0]))
            return 0;
        return p.size() >= 3 && IsSeparator(p[2]) ? -1 : 1;
    }
    if (IsSeparator(p[0])) {
        // Traces: "/x" is absolute, as are "//?/x" and "//srv"; "//" and "///x" are invalid.
        if (p.size() < 2 || !IsSeparator(p[1]))
            return -1; // the root of this file system
        if (p.size() >= 4 && p[2] == u'?' && IsSeparator(p[3]))
            return -1;
        // Two separators and a server name: a network path.
        return p.size() >= 5 && !IsSeparator(p[2]) ? -1 : 0;
    }
    return 1;
}

bool IsNetworkPath(const std::u16string& p) { return p.size() >= 2 && IsSeparator(p[0]) && IsSeparator(p[1]); }

// The length of the part of p that trimming keeps: "/" and "X:/".
size_t RootLength(const std::u16string& p)
{
    if (!p.empty() && IsSeparator(p[0]) && !IsNetworkPath(p))
        return 1;
    if (p.size() >= 3 && p[1] == u':' && IsSeparator(p[2]))
        return 3;
    return 0;
}

} // namespace

bool GetICMProfileName(HDC dc, CString& name)
{
    std::vector<WCHAR> buffer(kFirstGuess);
    for (;;) {
        DWORD size = static_cast<DWORD>(buffer.size());
        if (GetICMProfileW(dc, &size, buffer.data())) {
            name = CString(buffer.data());
            return true;
        }
        // The loop stops unless the system asked for more than was offered, so a call that keeps
        // failing cannot loop forever.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= buffer.size())
            break;
        buffer.resize(size);
    }
    name.Empty();
    return false;
}

bool GetColorDirectory(CString& folder)
{
    std::vector<WCHAR> buffer(kFirstGuess);
    for (;;) {
        DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(WCHAR));
        if (GetColorDirectoryW(nullptr, buffer.data(), &bytes)) {
            folder = CString(buffer.data());
            return true;
        }
        // The size comes back in bytes; rounding up to whole characters turns 521 bytes into 261.
        const size_t wanted = (bytes + sizeof(WCHAR) - 1) / sizeof(WCHAR);
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || wanted <= buffer.size())
            break;
        buffer.resize(wanted);
    }
    folder.Empty();
    return false;
}

int NormalizePath(CString& path, bool fixSeparators, bool trimSeparators)
{
    std::u16string p = path.str();
    const int kind = Classify(p);
    if (kind == 0) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    if (fixSeparators) {
        const bool network = IsNetworkPath(p);
        std::u16string fixed;
        fixed.reserve(p.size());
        for (WCHAR c : p) {
            const WCHAR out = IsSeparator(c) ? u'/' : c;
            if (out == u'/' && !fixed.empty() && fixed.back() == u'/')
                continue;
            fixed.push_back(out);
        }
        // Collapsing reduced the leading pair to one "/", so the second is put back: "\\srv\x"
        // becomes "//srv/x".
        if (network)
            fixed.insert(fixed.begin(), u'/');
        p = std::move(fixed);
    }
    if (trimSeparators) {
        // The root length keeps "/" and "C:/" intact; a network path gets 0, so "//srv/" trims to
        // "//srv".
        const size_t keep = RootLength(p);
        while (p.size() > keep && IsSeparator(p.back()))
            p.pop_back();
    }
    path = CString(std::move(p));
    return kind;
}

bool MakeProfilePathRelative(CString& path)
{
    CString folder;
    if (!GetColorDirectory(folder))
        return false;
    const int kind = NormalizePath(path, true, true);
    if (kind == 0 || NormalizePath(folder, true, true) == 0) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    const std::u16string& p = path.str();
    const std::u16string& f = folder.str();
    // Relative paths, paths not longer than the folder and paths outside it come back normalised
    // only, still with true.
    if (kind != -1 || f.empty() || p.size() <= f.size() || p.compare(0, f.size(), f) != 0)
        return true;
    // The folder must end where a separator follows (or be the root), so
    // that ".../color2/x.icm" is not taken for a file of ".../color".
    const bool folderEndsInSeparator = IsSeparator(f.back());
    if (!folderEndsInSeparator && !IsSeparator(p[f.size()]))
        return true;
    // With folder "/usr/share/color", the path "/usr/share/color/x.icm" gives "x.icm"; for the
    // root folder "/" only its own separator is skipped.
    path = CString(p.substr(f.size() + (folderEndsInSeparator ? 0 : 1)));
    return true;
}
