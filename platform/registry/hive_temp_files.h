// The temporary files a hive is written through, ".<name>.XXXXXX" beside
// it, and the removal of those a writer killed in mid-save left behind.
//
// A writer holds a lock (flock) on its temporary file from just after
// making it until after renaming it over the hive; the lock dies with the
// writer's process. A temporary file of the hive is stale when nobody holds
// its lock and it is older than kStaleHiveTempSeconds: the age covers the
// instant between making a file and locking it, and clocks of a shared file
// system that disagree a little.
#pragma once

#include <ctime>
#include <string>

namespace registry {

inline constexpr time_t kStaleHiveTempSeconds = 10 * 60;

// The template for mkostemp of a temporary file of hive `name` in folder.
std::string HiveTempTemplate(const std::string& folder, const std::string& name);

// Removes the stale temporary files of hive `name` in folder; nothing else
// (other hives' files, files of other names, links, folders) is touched.
// Failures are ignored: a file left is tried again at the next call.
void RemoveStaleHiveTemps(const std::string& folder, const std::string& name);

} // namespace registry
