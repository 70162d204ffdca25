/*
 * Checks STGM mode words for the storage entry points and turns their share bits into CreateFileW
 * share flags. Each check builds the set of bits its caller may pass, rejects any other bit or the
 * unused access value 3, and then applies its own rule on access and share mode.
 */
#include "platform/storage/access_mode.h"

#include "platform/win32/file.h"

namespace storage {
namespace {

constexpr DWORD kAccessMask = 0x3;
constexpr DWORD kShareMask = 0x70;

// The access field is the low two bits: 0 read, 1 write, 2 read-write; 3 is no mode at all.
bool ValidAccess(DWORD mode) { return (mode & kAccessMask) != kAccessMask; }
// Share values 0x50 to 0x70 are not share modes; a word with no share bits passes.
bool ValidShare(DWORD mode) { return (mode & kShareMask) <= STGM_SHARE_DENY_NONE; }

} // namespace

bool WantsWrite(DWORD mode) { return (mode & kAccessMask) != STGM_READ; }

HRESULT CheckElementMode(DWORD mode, bool creating, bool allowTransacted, bool parentWritable)
{
    DWORD allowed = kAccessMask | kShareMask;
    if (creating)
        allowed |= STGM_CREATE;
    if (allowTransacted)
        allowed |= STGM_TRANSACTED;
    // Elements must name STGM_SHARE_EXCLUSIVE exactly, so a word with no share bits fails here,
    // unlike the file-level checks.
    if ((mode & ~allowed) || !ValidAccess(mode) || (mode & kShareMask) != STGM_SHARE_EXCLUSIVE)
        return STG_E_INVALIDFLAG;
    if (WantsWrite(mode) && !parentWritable)
        return STG_E_ACCESSDENIED;
    return S_OK;
}

HRESULT CheckOpenFileMode(DWORD mode)
{
    const DWORD allowed = kAccessMask | kShareMask | STGM_TRANSACTED;
    if ((mode & ~allowed) || !ValidAccess(mode) || !ValidShare(mode) || WantsWrite(mode))
        return STG_E_INVALIDFLAG;
    return S_OK;
}

HRESULT CheckCreateFileMode(DWORD mode)
{
    const DWORD allowed = kAccessMask | kShareMask | STGM_CREATE;
    if ((mode & ~allowed) || !ValidAccess(mode) || !ValidShare(mode) || !WantsWrite(mode))
        return STG_E_INVALIDFLAG;
    return S_OK;
}

DWORD FileShareModeOf(DWORD mode)
{
    switch (mode & kShareMask) {
    case STGM_SHARE_EXCLUSIVE: return 0;
    case STGM_SHARE_DENY_WRITE: return FILE_SHARE_READ;
    case STGM_SHARE_DENY_READ: return FILE_SHARE_WRITE;
    // No share bits also lands here, so it shares both ways, as STGM_SHARE_DENY_NONE does.
    default: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    }
}

} // namespace storage
