#include "platform/storage/PrefStore.h"

#include "platform/engine/ProcessState.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"

namespace hs {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// MemoryPrefStore

int MemoryPrefStore::GetInt(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : 0;
}

std::string MemoryPrefStore::GetString(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return {};
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string();
}

std::optional<PrefValue> MemoryPrefStore::Get(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool MemoryPrefStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

std::vector<std::string> MemoryPrefStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& [key, value] : values_) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

void MemoryPrefStore::SetInt(const std::string& key, int value) { Put(key, value); }

void MemoryPrefStore::SetString(const std::string& key, const std::string& value) { Put(key, value); }

void MemoryPrefStore::DeleteKey(const std::string& key) { Erase(key); }

void MemoryPrefStore::DeleteAll() { values_.clear(); }

bool MemoryPrefStore::Put(const std::string& key, PrefValue value) {
  const auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(key, std::move(value));
    return true;
  }
  if (it->second == value) return false;
  it->second = std::move(value);
  return true;
}

bool MemoryPrefStore::Erase(const std::string& key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return false;
  values_.erase(it);
  return true;
}

// ---------------------------------------------------------------------------------------------
// DefaultDataDir

fs::path DefaultDataDir() {
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return fs::path(xdg) / "heartstrings";
  std::string home;
  if (const char* env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
    home = env;
  } else if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
    home = user->pw_dir;
  }
  // Without any home the saves go beside the working folder rather than nowhere.
  if (home.empty()) return fs::path("heartstrings");
  return fs::path(home) / ".local" / "share" / "heartstrings";
}

// ---------------------------------------------------------------------------------------------
// SqlitePrefStore

namespace {

// Durability. The database runs in write-ahead-log mode with synchronous=FULL:
//  - a transaction is atomic in any journal mode, so a process killed mid-commit (or a power cut)
//    leaves the last committed batch or the one before it, never a mix;
//  - WAL with FULL syncs the log once per commit (a rollback journal needs two or more syncs), and
//    with FULL a commit that returned is on disk even through a power cut. NORMAL would skip that
//    sync and could silently lose several recent batches on power loss, which is not worth saving
//    one sync: commits only happen on frames that changed something (a won level, a setting),
//    and a whole first-run initialisation is still one commit.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, value FROM prefs";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";

bool IsDamageCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs a statement that returns no rows we need.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Steps a prepared write statement once and makes it ready for reuse.
int StepOnce(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc;
}

int BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string LocalTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

// What a player can do when saves cannot be kept, said with every such line.
constexpr const char* kPlayerAdvice =
    "Progress made now is lost when the game closes; free the file or folder, or start the game with "
    "--data-dir and a folder you can write to";

/// What stands where the database belongs when it can never be one ("a folder", "a link to
/// nothing"), or nothing for a plain file, a link to one, or no file at all.
std::string UnusablePlace(const fs::path& path) {
  std::error_code ec;
  const fs::file_status link = fs::symlink_status(path, ec);
  if (!fs::exists(link)) return {};
  const fs::file_status target = fs::status(path, ec);
  if (!fs::exists(target)) return "a link to nothing";
  if (fs::is_regular_file(target)) return {};
  if (fs::is_directory(target)) return fs::is_symlink(link) ? "a link to a folder" : "a folder";
  return fs::is_symlink(link) ? "a link to a device or pipe" : "a device or pipe";
}

fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
  fs::path out = path;
  out += suffix;
  return out;
}

}  // namespace

SqlitePrefStore::SqlitePrefStore(const fs::path& dataDir) : path_(dataDir / kFileName) {
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) {
    LogError("PREFS", Cat("cannot create ", dataDir.string(), " (", ec.message(),
                          "); preferences are kept in memory only"));
    return;
  }
  // A folder, a link to nothing or a device where the database belongs fails the same way on
  // every run, so every later save would be lost too: it goes aside like a damaged file.
  if (const std::string what = UnusablePlace(path_); !what.empty()) {
    if (!MoveAside(Cat(path_.string(), " is ", what, ", not a database;"), "unusable")) return;
  }
  std::string why;
  OpenResult result = TryOpen(&why);
  if (result == OpenResult::kDamaged) {
    if (!MoveAside(Cat("damaged preference database (", why, ")"), "damaged")) return;
    result = TryOpen(&why);
  }
  if (result != OpenResult::kOk) {
    LogError("PREFS", Cat("cannot open ", path_.string(), " (", why, "); preferences are kept in memory only. ",
                          kPlayerAdvice));
  }
}

SqlitePrefStore::~SqlitePrefStore() {
  Commit();
  Close();
}

SqlitePrefStore::OpenResult SqlitePrefStore::TryOpen(std::string* why) {
  // Gives up on the database: records why, closes it and says whether it is damaged (moved aside
  // and replaced) or merely unusable here (kept as it is; we run from memory).
  auto fail = [&](int rc, const char* step, bool schemaStep) {
    *why = Cat(step, ": ", db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    Close();
    cache_.DeleteAll();
    const bool damaged = IsDamageCode(rc) || (schemaStep && (rc & 0xff) == SQLITE_ERROR);
    return damaged ? OpenResult::kDamaged : OpenResult::kUnusable;
  };

  // One thread runs the game, so SQLite's own locking of the connection is not needed.
  int rc = sqlite3_open_v2(path_.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "open", false);
  // The prefs tool or a second copy of the game may hold the write lock for a moment.
  sqlite3_busy_timeout(db_, 2000);

  // A file that is not a database fails here with SQLITE_NOTADB; a damaged one fails the check.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &check, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "integrity check", false);
  rc = sqlite3_step(check);
  if (rc != SQLITE_ROW) {
    sqlite3_finalize(check);
    return fail(rc, "integrity check", false);
  }
  const unsigned char* verdict = sqlite3_column_text(check, 0);
  const std::string checkResult = verdict ? reinterpret_cast<const char*>(verdict) : "";
  sqlite3_finalize(check);
  if (checkResult != "ok") {
    Close();
    *why = Cat("integrity check: ", checkResult);
    return OpenResult::kDamaged;
  }

  // Check an existing table before changing anything, so a file we move aside stays as we found it.
  sqlite3_stmt* probe = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE name = 'prefs'", -1, &probe, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "schema", true);
  rc = sqlite3_step(probe);
  sqlite3_finalize(probe);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc, "schema", true);
  const bool hasTable = rc == SQLITE_ROW;
  // Preparing every statement checks that an existing table has the shape we need.
  auto prepareAll = [&]() {
    using Prepared = std::pair<const char*, sqlite3_stmt**>;
    for (const Prepared& p :
         {Prepared{kUpsert, &upsert_}, Prepared{kDelete, &delete_}, Prepared{kDeleteAll, &deleteAll_}}) {
      const int code = sqlite3_prepare_v3(db_, p.first, -1, SQLITE_PREPARE_PERSISTENT, p.second, nullptr);
      if (code != SQLITE_OK) return code;
    }
    return SQLITE_OK;
  };
  if (hasTable && (rc = prepareAll()) != SQLITE_OK) return fail(rc, "schema", true);

  // Only "wal" is asked for; a file system without shared memory keeps the rollback journal, which
  // is just as atomic, so the answer is not checked.
  rc = Exec(db_, "PRAGMA journal_mode = WAL");
  if (rc != SQLITE_OK) return fail(rc, "journal mode", false);
  rc = Exec(db_, "PRAGMA synchronous = FULL");
  if (rc != SQLITE_OK) return fail(rc, "synchronous", false);
  if (!hasTable) {
    rc = Exec(db_, kSchema);
    if (rc != SQLITE_OK) return fail(rc, "schema", false);
    rc = prepareAll();
    if (rc != SQLITE_OK) return fail(rc, "schema", true);
  }
  sqlite3_stmt* select = nullptr;
  rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &select, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "schema", true);
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    // Values edited by hand may come back as reals or blobs; read them as the nearest kind.
    switch (sqlite3_column_type(select, 1)) {
      case SQLITE_INTEGER:
      case SQLITE_FLOAT: {
        const sqlite3_int64 wide = sqlite3_column_int64(select, 1);
        const sqlite3_int64 clamped = wide < INT_MIN ? INT_MIN : (wide > INT_MAX ? INT_MAX : wide);
        cache_.Put(key, static_cast<int>(clamped));
        break;
      }
      default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        cache_.Put(key, std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select, 1))));
        break;
      }
    }
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return fail(rc, "load", true);
  return OpenResult::kOk;
}

void SqlitePrefStore::Close() {
  for (sqlite3_stmt** stmt : {&upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_ != nullptr) sqlite3_close(db_);
  db_ = nullptr;
}

bool SqlitePrefStore::MoveAside(const std::string& what, const char* label) {
  const fs::path base = WithSuffix(path_, Cat(".", label, "-", LocalTimeStamp()));
  fs::path target = base;
  std::error_code ec;
  // Two damaged files within one second must not overwrite each other.
  for (int n = 2; fs::exists(fs::symlink_status(target, ec)) || fs::exists(WithSuffix(target, "-wal"), ec); ++n) {
    target = WithSuffix(base, Cat("-", n));
  }
  fs::rename(path_, target, ec);
  if (ec) {
    LogError("PREFS", Cat(what, " cannot be moved aside (", ec.message(), "); preferences are kept in memory only. ",
                          kPlayerAdvice));
    return false;
  }
  // Journals beside the damaged file belong to it: a fresh database must never replay them.
  for (const char* journal : {"-wal", "-journal"}) {
    const fs::path from = WithSuffix(path_, journal);
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::rename(from, WithSuffix(target, journal), ec);
    if (ec) fs::remove(from, ec);
  }
  fs::remove(WithSuffix(path_, "-shm"), ec);
  LogError("PREFS", Cat(what, " moved aside to ", target.string(), "; starting with a fresh one"));
  return true;
}

void SqlitePrefStore::SetInt(const std::string& key, int value) {
  if (cache_.Put(key, value)) MarkDirty(key);
}

void SqlitePrefStore::SetString(const std::string& key, const std::string& value) {
  if (cache_.Put(key, value)) MarkDirty(key);
}

void SqlitePrefStore::DeleteKey(const std::string& key) {
  if (cache_.Erase(key)) MarkDirty(key);
}

void SqlitePrefStore::DeleteAll() {
  cache_.DeleteAll();
  dirty_.clear();
  clearAll_ = true;
}

bool SqlitePrefStore::Commit() {
  if (db_ == nullptr || (!clearAll_ && dirty_.empty())) return true;

  int rc = Exec(db_, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK && clearAll_) {
    rc = StepOnce(deleteAll_);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  // In key order, so the inserts walk the table's tree from one end to the other.
  std::vector<const std::string*> keys;
  keys.reserve(dirty_.size());
  for (const std::string& key : dirty_) keys.push_back(&key);
  std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
  for (auto it = keys.begin(); rc == SQLITE_OK && it != keys.end(); ++it) {
    const std::string& key = **it;
    const std::optional<PrefValue> value = cache_.Get(key);
    sqlite3_stmt* stmt = value ? upsert_ : delete_;
    BindText(stmt, 1, key);
    if (value) {
      if (const int* number = std::get_if<int>(&*value)) {
        sqlite3_bind_int(stmt, 2, *number);
      } else {
        BindText(stmt, 2, std::get<std::string>(*value));
      }
    }
    rc = StepOnce(stmt);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc == SQLITE_OK) rc = Exec(db_, "COMMIT");

  if (rc != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    // The engine commits every frame: say it once, keep the changes and try again next time.
    if (!commitFailing_) {
      LogError("PREFS", Cat("cannot save preferences to ", path_.string(), " (", message, "); will retry"));
    }
    commitFailing_ = true;
    return false;
  }
  if (commitFailing_) LogError("PREFS", Cat("preferences saved to ", path_.string(), " again"));
  commitFailing_ = false;
  dirty_.clear();
  clearAll_ = false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Prefs

namespace {

PrefStore*& InstalledStore() {
  static PrefStore* store = nullptr;
  return store;
}

MemoryPrefStore& BuiltInStore() {
  // What is written while no store is installed lasts as long as the engines that wrote it.
  static MemoryPrefStore store;
  static const bool reset = ResetWhenEnginesEnd([] { BuiltInStore().DeleteAll(); });
  (void)reset;
  return store;
}

void EmitPref(const std::string& key, nlohmann::json value) {
  if (!EventLog::OptionalKindEnabled("pref")) return;
  EventLog::Emit("pref", {{"key", key}, {"value", std::move(value)}});
}

}  // namespace

void Prefs::Install(PrefStore* store) { InstalledStore() = store; }

PrefStore& Prefs::Store() {
  PrefStore* store = InstalledStore();
  return store != nullptr ? *store : BuiltInStore();
}

int Prefs::GetInt(const std::string& key) { return Store().GetInt(key); }

void Prefs::SetInt(const std::string& key, int value) {
  Store().SetInt(key, value);
  EmitPref(key, value);
}

std::string Prefs::GetString(const std::string& key) { return Store().GetString(key); }

void Prefs::SetString(const std::string& key, const std::string& value) {
  Store().SetString(key, value);
  EmitPref(key, value);
}

bool Prefs::HasKey(const std::string& key) { return Store().HasKey(key); }

void Prefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }

void Prefs::DeleteAll() { Store().DeleteAll(); }

bool Prefs::Commit() { return Store().Commit(); }

}  // namespace hs
