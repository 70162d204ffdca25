// What the RIP task tells of the syncs of the folders a batch was handed
// over in. A folder whose names or files cannot be synced (a file system
// that syncs nothing, a folder this user may write in but not open) does
// not stop a batch, and neither does a failed sync of the RIP folder after
// the job file took its name; the operator is told of each, once per
// folder and cause, and the notice is withdrawn once a later sync of that
// folder works.
//
// Used by the RIP worker only.
#pragma once

#include <functional>
#include <map>

#include <QString>

#include "platform/win32/file_sync.h"

class CRIPTaskSyncNotices {
public:
    using Tell = std::function<void(const QString& key, const QString& text)>;
    using End = std::function<void(const QString& key)>;

    // Takes the syncs of one hand-over (a folder may come more than once:
    // the worst of its ends counts).
    void Take(const win32::FolderSyncs& syncs, const Tell& tell, const End& end);

private:
    // The text told of each folder's key, until it is withdrawn.
    std::map<QString, QString> m_told;
};
