// After a run was killed: is the preference store whole, and does it hold every win whose `save`
// event reached the event log? Used by the kill test (tools/bot/kill-test, docs/soak.md).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hs::bot {

struct StoreCheckResult {
  bool intact = false;               ///< SQLite's integrity check said "ok" (or there is no store yet)
  int savesInLog = 0;                ///< whole `save` lines in the event log
  std::vector<std::string> problems; ///< empty when the store is intact and keeps every logged save
};

/// Checks `dataDir`'s store as the killed run left it, before anything else opens it: the
/// integrity check on the file itself, no file moved aside as damaged, and every `save` event of
/// `eventsFile` (a line cut off by the kill is not an event) kept in it.
StoreCheckResult CheckKilledStore(const std::filesystem::path& dataDir, const std::filesystem::path& eventsFile);

}  // namespace hs::bot
