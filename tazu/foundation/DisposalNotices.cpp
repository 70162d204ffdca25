/*
 * Keeps the notices in one process-wide list behind a mutex. Noting appends under the lock; taking
 * swaps the whole list out, so each notice is handed back exactly once.
 */
#include "tazu/foundation/DisposalNotices.h"

#include <mutex>

namespace {

struct Notices {
    std::mutex mutex;
    std::vector<std::pair<CString, CString>> kept;
};

Notices& TheNotices()
{
    static Notices notices;
    return notices;
}

} // namespace

void NoteDisposalNotice(const CString& path, const CString& text)
{
    Notices& notices = TheNotices();
    std::lock_guard lock(notices.mutex);
    notices.kept.emplace_back(path, text);
}

std::vector<std::pair<CString, CString>> TakeDisposalNotices()
{
    Notices& notices = TheNotices();
    std::lock_guard lock(notices.mutex);
    return std::exchange(notices.kept, {});
}
