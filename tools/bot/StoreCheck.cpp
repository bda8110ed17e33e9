/*
 * Examines the store of a killed run in an order that matters. It first looks for files moved
 * aside, then runs SQLite's check on the raw file, and only after that opens the store through
 * SqlitePrefStore to compare it with the saves in the event log. Findings gather in one result,
 * whose problem list stays empty when everything holds.
 */
#include "tools/bot/StoreCheck.h"

#include "platform/storage/PrefStore.h"
#include "tools/bot/Bot.h"

#include <sqlite3.h>

#include <fstream>

namespace hs::bot {

namespace {

/// SQLite's own verdict on the file; opening it read-write lets it replay a write-ahead log the
/// killed run left, as the game does when it starts.
std::string IntegrityOf(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // A failed open can still hand back a handle, which owns the message, so the text is copied
    // before the handle is closed.
    std::string why = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return "open: " + why;
  }
  std::string verdict;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      if (!verdict.empty()) verdict += "; ";
      verdict += t ? reinterpret_cast<const char*>(t) : "";
    }
  } else {
    verdict = std::string("integrity check: ") + sqlite3_errmsg(db);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return verdict;
}

}  // namespace

StoreCheckResult CheckKilledStore(const std::filesystem::path& dataDir, const std::filesystem::path& eventsFile) {
  StoreCheckResult r;
  const auto file = dataDir / SqlitePrefStore::kFileName;
  std::error_code ec;
  // With the error code a missing folder gives an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(dataDir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(std::string(SqlitePrefStore::kFileName) + ".", 0) == 0 &&
        (name.find(".damaged-") != std::string::npos || name.find(".unusable-") != std::string::npos))
      r.problems.push_back("a store was moved aside: " + name);
  }
  if (std::filesystem::exists(file)) {
    const std::string verdict = IntegrityOf(file);
    r.intact = verdict == "ok";
    if (!r.intact) r.problems.push_back("integrity check of " + file.string() + ": " + verdict);
  } else {
    r.intact = true;
  }

  std::vector<nlohmann::json> saves;
  std::ifstream in(eventsFile);
  std::string line;
  while (std::getline(in, line)) {
    // A cheap text filter before parsing; it matches only this exact spelling, without spaces
    // around the colon.
    if (line.find("\"kind\":\"save\"") == std::string::npos) continue;
    auto e = nlohmann::json::parse(line, nullptr, false);
    if (e.is_discarded() || !e.is_object()) continue;  // the line the kill cut off
    saves.push_back(std::move(e));
  }
  r.savesInLog = static_cast<int>(saves.size());
  // A broken store is not opened for the comparison; its problem is already listed.
  if (!r.intact) return r;
  {
    SqlitePrefStore store(dataDir);
    Prefs::Install(&store);
    for (auto& p : CheckSaves(saves)) r.problems.push_back(std::move(p));
    // Uninstalled while the store still lives, so Prefs never keeps a pointer to a destroyed
    // object.
    Prefs::Install(nullptr);
  }
  return r;
}

}  // namespace hs::bot
