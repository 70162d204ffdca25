#include "tazu/foundation/LiveClaims.h"

#include <atomic>
#include <mutex>
#include <set>

#include "tazu/foundation/SourceDisposal.h"

namespace {

struct Claims {
    std::mutex mutex;
    // Resolved, so that the recovery's way of writing a path finds it.
    std::multiset<CString> paths;
};

Claims& TheClaims()
{
    static Claims claims;
    return claims;
}

std::atomic<bool> claimsLeftBehind{false};

} // namespace

void AddLiveClaim(const CString& claimedPath)
{
    const CString key = ResolvePath(claimedPath);
    Claims& claims = TheClaims();
    std::lock_guard lock(claims.mutex);
    claims.paths.insert(key);
}

void RemoveLiveClaim(const CString& claimedPath)
{
    const CString key = ResolvePath(claimedPath);
    Claims& claims = TheClaims();
    std::lock_guard lock(claims.mutex);
    if (const auto at = claims.paths.find(key); at != claims.paths.end())
        claims.paths.erase(at);
}

bool IsLiveClaim(const CString& claimedPath)
{
    const CString key = ResolvePath(claimedPath);
    Claims& claims = TheClaims();
    std::lock_guard lock(claims.mutex);
    return claims.paths.contains(key);
}

void NoteClaimLeftBehind() { claimsLeftBehind = true; }

bool TakeClaimsLeftBehind() { return claimsLeftBehind.exchange(false); }
