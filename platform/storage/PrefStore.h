// The preference store: the game's persistent save data, integers and strings by key.
//
// Game code only ever talks to the static facade `Prefs`. The engine opens one `SqlitePrefStore`,
// installs it with `Prefs::Install` and calls `Prefs::Commit()` at the end of every frame, when the
// application pauses and at exit. Reads never touch the disk; writes land in memory at once and
// reach the database in one transaction per commit, so even a first run that initialises
// thousands of keys costs a single commit.
//
// The interface, its two stores and the facade share this header on purpose: every user of the
// store needs the facade or a store together with the interface, and one include keeps that simple.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace hs {

/// A stored value: an integer or a string. A key holds exactly one of the two.
using PrefValue = std::variant<int, std::string>;

/// Key-value save data. A key never written reads 0 or ""; a key holding the other kind reads the same.
class PrefStore {
 public:
  virtual ~PrefStore() = default;

  /// The integer under key; 0 when the key is missing or holds a string.
  virtual int GetInt(const std::string& key) const = 0;
  /// The string under key; "" when the key is missing or holds an integer.
  virtual std::string GetString(const std::string& key) const = 0;
  /// The value under key of either kind, or nothing when the key is missing.
  virtual std::optional<PrefValue> Get(const std::string& key) const = 0;
  /// True when key holds a value of either kind.
  virtual bool HasKey(const std::string& key) const = 0;
  /// Every key that holds a value, in byte order.
  virtual std::vector<std::string> Keys() const = 0;

  /// Stores an integer under key (replacing a string there); visible to reads at once.
  virtual void SetInt(const std::string& key, int value) = 0;
  /// Stores a string under key (replacing an integer there); visible to reads at once.
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  /// Removes key; a missing key is not an error.
  virtual void DeleteKey(const std::string& key) = 0;
  /// Removes every key.
  virtual void DeleteAll() = 0;
  /// Makes every change since the last commit durable, all or nothing. False when that failed;
  /// the changes then stay pending and the next Commit tries again. Cheap when nothing changed.
  virtual bool Commit() = 0;
};

/// A store that lives in memory only: for tests, and the fallback when nothing can be saved.
class MemoryPrefStore final : public PrefStore {
 public:
  int GetInt(const std::string& key) const override;
  std::string GetString(const std::string& key) const override;
  std::optional<PrefValue> Get(const std::string& key) const override;
  bool HasKey(const std::string& key) const override;
  std::vector<std::string> Keys() const override;
  void SetInt(const std::string& key, int value) override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  /// Nothing to write; always true.
  bool Commit() override { return true; }

  /// Stores value under key; true when that changed what the key held.
  bool Put(const std::string& key, PrefValue value);
  /// Removes key; true when it was there.
  bool Erase(const std::string& key);
  /// Number of keys held.
  size_t size() const { return values_.size(); }

 private:
  std::unordered_map<std::string, PrefValue> values_;
};

/// Where saves live: $XDG_DATA_HOME/heartstrings, else ~/.local/share/heartstrings.
std::filesystem::path DefaultDataDir();

/// The preference store on disk: one SQLite database "prefs.sqlite3" in a data folder.
class SqlitePrefStore final : public PrefStore {
 public:
  /// File name of the database inside the data folder.
  static constexpr const char* kFileName = "prefs.sqlite3";

  /// Opens dataDir/prefs.sqlite3, creating it and its folders when missing, and loads every key.
  /// A damaged database is moved aside as "prefs.sqlite3.damaged-YYYYMMDD-HHMMSS" and replaced by
  /// a fresh one, as is a folder, a link to nothing or a device in its place ("….unusable-…");
  /// when the folder cannot be written at all the store keeps its values in memory.
  /// Either case logs one "PREFS" line; neither throws.
  explicit SqlitePrefStore(const std::filesystem::path& dataDir = DefaultDataDir());
  /// Commits what is still pending, then closes the database.
  ~SqlitePrefStore() override;
  SqlitePrefStore(const SqlitePrefStore&) = delete;
  SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

  int GetInt(const std::string& key) const override { return cache_.GetInt(key); }
  std::string GetString(const std::string& key) const override { return cache_.GetString(key); }
  std::optional<PrefValue> Get(const std::string& key) const override { return cache_.Get(key); }
  bool HasKey(const std::string& key) const override { return cache_.HasKey(key); }
  std::vector<std::string> Keys() const override { return cache_.Keys(); }
  void SetInt(const std::string& key, int value) override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  /// Writes the changed keys in one transaction (nothing at all when nothing changed).
  bool Commit() override;

  /// False when the folder could not be used and values live in memory only.
  bool IsPersistent() const { return db_ != nullptr; }
  /// Full path of the database file (even when it could not be opened).
  const std::filesystem::path& path() const { return path_; }

 private:
  enum class OpenResult { kOk, kDamaged, kUnusable };
  OpenResult TryOpen(std::string* why);
  void Close();
  /// Renames the database (and its journals) to "<file>.<label>-<time>"; one log line either way
  /// that starts with `what`. False when it could not be moved.
  bool MoveAside(const std::string& what, const char* label);
  void MarkDirty(const std::string& key) { dirty_.insert(key); }

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  MemoryPrefStore cache_;
  std::unordered_set<std::string> dirty_;  // keys changed or removed since the last commit
  bool clearAll_ = false;                  // DeleteAll since the last commit
  bool commitFailing_ = false;             // a commit failed and was logged; quiet until one works
};

/// The game-wide preference facade, a class of static functions over the installed store.
/// Before any store is installed (and after Install(nullptr)) calls go to a built-in memory store.
/// With the optional event kind "pref" enabled, every Set emits a "pref" event with key and value.
class Prefs final {
 public:
  Prefs() = delete;

  /// Routes every call to store (not owned; it must outlive its installation). Values held by the
  /// previous store are not carried over. nullptr returns to the built-in memory store.
  static void Install(PrefStore* store);
  /// The store calls go to right now.
  static PrefStore& Store();

  /// The integer under key; 0 when missing or a string.
  static int GetInt(const std::string& key);
  /// Stores an integer under key.
  static void SetInt(const std::string& key, int value);
  /// The string under key; "" when missing or an integer.
  static std::string GetString(const std::string& key);
  /// Stores a string under key.
  static void SetString(const std::string& key, const std::string& value);
  /// True when key holds a value of either kind.
  static bool HasKey(const std::string& key);
  /// Removes key.
  static void DeleteKey(const std::string& key);
  /// Removes every key.
  static void DeleteAll();
  /// Makes pending changes durable; the engine calls this at the end of each frame, on pause and at exit.
  static bool Commit();
};

}  // namespace hs
