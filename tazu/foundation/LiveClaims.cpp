/*
 * Tracks which claimed paths this process holds now, and which files it left behind under a claim.
 * Both sets are keyed by the resolved path and guarded by one mutex. The flag raised by
 * AnnounceClaimsLeftBehind is atomic and lives outside that mutex. A left-behind entry records the
 * device and inode that lstat gives. A different file that later comes under the same name
 * therefore never matches it. The entry also keeps the source's claim lock, so erasing the entry
 * gives up that lock.
 */
#include "tazu/foundation/LiveClaims.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include <sys/stat.h>

#include "Almek/FileHelpers.h"
#include "platform/win32/file.h"
#include "tazu/foundation/SourceDisposal.h"

namespace {

// A file left behind under its claim, known by its identity: another file
// may come under the name once this one has gone.
struct LEFT_BEHIND {
    dev_t device = 0;
    ino_t inode = 0;
    bool handedOver = false;
    CClaimLock hold;
};

struct Claims {
    // A single lock covers both containers, so a path can move from live to left behind without
    // any reader seeing it in neither.
    std::mutex mutex;
    // Resolved, so that the recovery's way of writing a path finds it.
    std::multiset<CString> live;
    std::map<CString, LEFT_BEHIND> leftBehind;
};

Claims& TheClaims()
{
    static Claims claims;
    return claims;
}

std::atomic<bool> claimsLeftBehind{false};

bool Identify(const CString& path, struct stat& st)
{
    // lstat does not follow a symbolic link, so the identity recorded is that of the name itself.
    return ::lstat(win32::NativePath(path.str()).c_str(), &st) == 0;
}

} // namespace

void AddLiveClaim(const CString& claimedPath)
{
    const CString key = ResolvePath(claimedPath);
    Claims& claims = TheClaims();
    std::lock_guard lock(claims.mutex);
    // This is a multiset, so two sources claiming the same path each add a copy, and IsLiveClaim
    // stays true until both are removed.
    claims.live.insert(key);
    claims.leftBehind.erase(key);
}

void RemoveLiveClaim(const CString& claimedPath)
{
    const CString key = ResolvePath(claimedPath);
    Claims& claims = TheClaims();
    std::lock_guard lock(claims.mutex);
    // Erasing through the iterator removes one copy only, whereas erasing by key would drop every
    // copy of the path.
    if (const auto at = claims.live.find(key); at != claims.live.end())
        claims.live.erase(at);
}

bool IsLiveClaim(const CString& claimedPath)
{
    const CString key = ResolvePath(claimedPath);
    Claims& claims = TheClaims();
    std::lock_guard lock(claims.mutex);
    return claims.live.contains(key);
}

void NoteClaimLeftBehind(const CString& claimedPath, bool handedOver, CClaimLock hold)
{
    struct stat st {};
    // A file that is not there any more has left its claim after all.
    if (!Identify(claimedPath, st))
        return;
    Claims& claims = TheClaims();
    std::lock_guard lock(claims.mutex);
    // Any earlier entry for the same path is replaced, together with the lock it held.
    claims.leftBehind[ResolvePath(claimedPath)] = {st.st_dev, st.st_ino, handedOver, std::move(hold)};
}

void AnnounceClaimsLeftBehind() { claimsLeftBehind = true; }

LeftBehind FindClaimLeftBehind(const CString& claimedPath)
{
    struct stat st {};
    if (!Identify(claimedPath, st))
        return LeftBehind::No;
    Claims& claims = TheClaims();
    std::lock_guard lock(claims.mutex);
    const auto at = claims.leftBehind.find(ResolvePath(claimedPath));
    // A file at the name with another device or inode was not left behind by this run, so it
    // answers No.
    if (at == claims.leftBehind.end() || at->second.device != st.st_dev || at->second.inode != st.st_ino)
        return LeftBehind::No;
    return at->second.handedOver ? LeftBehind::HandedOver : LeftBehind::NotHandedOver;
}

void ForgetClaimLeftBehind(const CString& claimedPath)
{
    Claims& claims = TheClaims();
    std::lock_guard lock(claims.mutex);
    claims.leftBehind.erase(ResolvePath(claimedPath));
}

void ForgetClaimsLeftBehindGone()
{
    Claims& claims = TheClaims();
    std::lock_guard lock(claims.mutex);
    std::erase_if(claims.leftBehind, [](const auto& item) {
        struct stat st {};
        // An entry is dropped when its path no longer exists or now names another file.
        return !Identify(item.first, st) || st.st_dev != item.second.device || st.st_ino != item.second.inode;
    });
}

void ForgetClaimsLeftBehindIn(const std::function<bool(const CString& folder)>& within)
{
    Claims& claims = TheClaims();
    std::lock_guard lock(claims.mutex);
    // The callback is given the folder of the resolved key, not of the path as the caller wrote
    // it.
    std::erase_if(claims.leftBehind, [&](const auto& item) { return within(GetPathFolder(item.first)); });
}

// exchange reads and clears in one step, so several announcements before a take yield a single
// true.
bool TakeClaimsLeftBehind() { return claimsLeftBehind.exchange(false); }
