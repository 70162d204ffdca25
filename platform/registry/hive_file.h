// One hive: its key tree in memory, kept in step with its file. Every call
// first checks whether the file changed on disk (another process wrote it)
// and reloads it; every change rewrites the whole file atomically (a
// temporary file beside it, flushed, then renamed over it), so a reader in
// any process sees either the old or the new hive, never a mix. Between
// processes the last writer wins for a hive. Temporary files that a writer
// killed in mid-save left behind are removed at the next load or save
// (hive_temp_files.h).
#pragma once

#include <mutex>
#include <string>

#include <sys/types.h>

#include "platform/registry/key_tree.h"

namespace registry {

class Hive {
public:
    // fileMode: permissions of the hive file and of folders made for it.
    Hive(std::string path, mode_t fileMode, mode_t folderMode);

    const std::string& Path() const { return path_; }

    // Runs f(const Key& root) -> LONG under the hive's lock, with the tree
    // fresh from disk. ERROR_BADDB while the file is malformed.
    template <class F>
    LONG Read(F&& f)
    {
        std::lock_guard lock(mutex_);
        const LONG status = Refresh();
        return status != 0 ? status : f(static_cast<const Key&>(root_));
    }

    // Runs f(Key& root, bool& changed) -> LONG; when f succeeds and says it
    // changed the tree, the file is rewritten. When that fails the change is
    // dropped (the tree is reloaded from the file at the next call) and the
    // write's error is returned. A malformed file is never overwritten.
    template <class F>
    LONG Modify(F&& f)
    {
        std::lock_guard lock(mutex_);
        LONG status = Refresh();
        if (status != 0)
            return status;
        bool changed = false;
        status = f(root_, changed);
        if (status == 0 && changed) {
            status = Save();
            if (status != 0)
                loaded_ = false;
        }
        return status;
    }

    // What identifies one version of the file.
    struct Stamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modifiedSeconds = 0;
        long modifiedNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };

private:
    LONG Refresh();
    LONG Load();
    LONG Save();

    std::mutex mutex_;
    const std::string path_;
    const mode_t fileMode_;
    const mode_t folderMode_;
    Key root_;
    bool loaded_ = false;
    bool malformed_ = false;
    Stamp stamp_;
};

} // namespace registry
