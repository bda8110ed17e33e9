/*
 * Checks the SQLite preference store, the Prefs facade in front of it and the choice of the
 * default data folder. The store tests typically write through one store, commit, and then open
 * another on the same folder, so the later assertions read the file and not the first store's
 * memory. Tests of damage put bad bytes, a folder or a link where the database belongs, then
 * compare the folder's entries and the captured "PREFS:" lines with what is expected. One test
 * forks a child and kills it around a commit. The facade and environment tests change process-wide
 * state, so they put it back afterwards.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/EventLog.h"
#include "platform/storage/PrefStore.h"
#include "tests/storage/StorageTestSupport.h"

namespace hs {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::TempDir;

// Runs SQL on a database file through a connection of its own, as another program would.
void RawExec(const fs::path& file, const std::string& sql) {
  // A failed ASSERT leaves only this function, so a caller that must not go on has to check
  // HasFatalFailure itself.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  // The message is allocated by SQLite and must be freed by it. It stays null on success, which
  // sqlite3_free accepts.
  sqlite3_free(error);
  sqlite3_close(db);
}

// "prefs.sqlite3.damaged-YYYYMMDD-HHMMSS", optionally followed by "-N".
bool IsDamagedCopyName(const std::string& name) {
  const std::string prefix = "prefs.sqlite3.damaged-";
  if (name.rfind(prefix, 0) != 0) return false;
  const std::string rest = name.substr(prefix.size());
  // The stamp is eight digits, a dash and six digits, 15 characters in all. The length is tested
  // first so that rest[8] exists.
  if (rest.size() < 15 || rest[8] != '-') return false;
  // Index 8 is the dash inside the stamp and index 15 the one before the counter; every other
  // place must be a digit. The cast is needed because isdigit is undefined for negative char
  // values.
  for (size_t i = 0; i < rest.size(); ++i) {
    if (i == 8 || i == 15) {
      if (rest[i] != '-') return false;
    } else if (!std::isdigit(static_cast<unsigned char>(rest[i]))) {
      return false;
    }
  }
  return rest.size() != 16;  // a dash must have digits after it
}

// The directory iterator promises no order, so callers may rely on the number of copies, or on the
// first one when there is exactly one.
std::vector<fs::path> DamagedCopies(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (IsDamagedCopyName(entry.path().filename().string())) found.push_back(entry.path());
  }
  return found;
}

class SqlitePrefStoreTest : public ::testing::Test {
 protected:
  // Each call builds a new store on the same folder, which is how the tests stand in for a restart
  // of the game.
  std::unique_ptr<SqlitePrefStore> Open() { return std::make_unique<SqlitePrefStore>(dir_.path()); }
  fs::path File() const { return dir_ / SqlitePrefStore::kFileName; }

  TempDir dir_;
  LogCapture log_;
};

TEST_F(SqlitePrefStoreTest, CreatesMissingFoldersAndSurvivesReopen) {
  // None of the three nested folders exists yet, so the store has to create the whole chain.
  const fs::path nested = dir_ / "a/b/heartstrings";
  {
    SqlitePrefStore store(nested);
    ASSERT_TRUE(store.IsPersistent());
    EXPECT_FALSE(store.HasKey("started"));
    EXPECT_EQ(store.GetInt("started"), 0);
    EXPECT_EQ(store.GetString("lang"), "");
    store.SetInt("started", 1);
    store.SetInt("rated_s", -42);
    store.SetString("lang", "FR");
    EXPECT_EQ(store.GetInt("started"), 1);  // reads see writes before any commit
    EXPECT_TRUE(store.Commit());
  }
  EXPECT_TRUE(fs::exists(nested / "prefs.sqlite3"));
  SqlitePrefStore reopened(nested);
  EXPECT_EQ(reopened.GetInt("started"), 1);
  EXPECT_EQ(reopened.GetInt("rated_s"), -42);
  EXPECT_EQ(reopened.GetString("lang"), "FR");
  // The keys come back sorted, not in the order they were written (started, rated_s, lang).
  EXPECT_EQ(reopened.Keys(), (std::vector<std::string>{"lang", "rated_s", "started"}));
  EXPECT_TRUE(log_.Lines("PREFS:").empty());
}

// Each kind reads as the default through the other kind's getter, in memory and after a reopen.
TEST_F(SqlitePrefStoreTest, IntegersAndStringsKeepTheirKind) {
  // Each row fills exactly one of the two optionals. The empty one marks the getter that has to
  // answer with its default.
  struct Case {
    const char* key;
    std::optional<int> number;
    std::optional<std::string> text;
  };
  const std::vector<Case> cases = {
      {"music", 1, std::nullopt},      {"zero", 0, std::nullopt},  // a stored 0 still counts as a key
      {"min", INT_MIN, std::nullopt},  {"max", INT_MAX, std::nullopt},
      {"lang", std::nullopt, "ZH_CN"}, {"digits", std::nullopt, "12"},  // a string of digits stays a string
      {"empty", std::nullopt, ""},     {"unicode", std::nullopt, "Привет, 世界"},
  };
  // Run on the live store and again on a reopened one. For "digits" it expects GetString to give
  // "12" and GetInt to give 0, so text is never converted to a number.
  auto check = [&](const PrefStore& store, const char* when) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << when << " " << c.key);
      EXPECT_TRUE(store.HasKey(c.key));
      EXPECT_EQ(store.GetInt(c.key), c.number.value_or(0));
      EXPECT_EQ(store.GetString(c.key), c.text.value_or(""));
    }
  };
  {
    auto store = Open();
    for (const Case& c : cases) {
      if (c.number) store->SetInt(c.key, *c.number);
      if (c.text) store->SetString(c.key, *c.text);
    }
    check(*store, "before reopen");
    ASSERT_TRUE(store->Commit());
  }
  auto store = Open();
  check(*store, "after reopen");

  // Writing the other kind replaces the value and its kind.
  store->SetString("music", "loud");
  store->SetInt("lang", 3);
  ASSERT_TRUE(store->Commit());
  // The new store is opened before the assignment destroys the old one. The commit above has
  // already written everything, so the old store's destructor has nothing left that could change
  // the file.
  store = Open();
  EXPECT_EQ(store->GetInt("music"), 0);
  EXPECT_EQ(store->GetString("music"), "loud");
  EXPECT_EQ(store->GetInt("lang"), 3);
  EXPECT_EQ(store->GetString("lang"), "");
}

// Keys are data: quotes, SQL and odd bytes go through bound parameters untouched.
TEST_F(SqlitePrefStoreTest, KeysAreDataNotSql) {
  // The key with a zero byte needs its length spelled out (3 + 1 + 6 = 10), because a plain
  // literal would end at "nul".
  const std::vector<std::string> keys = {
      "'; DROP TABLE prefs; --", "a\"b", "percent%_", "", std::string("nul\0inside", 10),
      "stage_1_openLevel1",
  };
  {
    auto store = Open();
    // Values start at 1, since a lost key reads as 0 and would otherwise pass for the first one.
    for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i) + 1);
    ASSERT_TRUE(store->Commit());
  }
  auto store = Open();
  ASSERT_EQ(store->Keys().size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store->GetInt(keys[i]), static_cast<int>(i) + 1) << i;
}

TEST_F(SqlitePrefStoreTest, DeleteKeyAndDeleteAllSurviveReopen) {
  {
    auto store = Open();
    for (const char* key : {"a", "b", "c"}) store->SetInt(key, 1);
    store->SetString("s", "x");
    ASSERT_TRUE(store->Commit());
    store->DeleteKey("b");
    store->DeleteKey("s");
    // Deleting a key that was never there must neither fail nor spoil the commit that follows.
    store->DeleteKey("never-written");
    EXPECT_FALSE(store->HasKey("b"));
    ASSERT_TRUE(store->Commit());
  }
  {
    auto store = Open();
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(store->GetString("s"), "");
    // Delete all, then write again before the commit: only what came after survives.
    store->DeleteAll();
    EXPECT_TRUE(store->Keys().empty());
    // "a" was 1 in the file and "c" was there too. After the commit "a" must be 7 and "c" gone, so
    // the pending wipe has to take effect before the new writes.
    store->SetInt("a", 7);
    store->SetInt("fresh", 2);
    ASSERT_TRUE(store->Commit());
  }
  {
    auto store = Open();
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"a", "fresh"}));
    EXPECT_EQ(store->GetInt("a"), 7);
    store->DeleteAll();
    ASSERT_TRUE(store->Commit());
  }
  EXPECT_TRUE(Open()->Keys().empty());
}

// Nothing reaches the file before Commit, and a commit writes only the keys that changed.
TEST_F(SqlitePrefStoreTest, CommitWritesPendingChangesOnly) {
  auto store = Open();
  store->SetInt("a", 1);
  store->SetInt("b", 1);
  // The temporary store has its own connection and sees only what is in the file. It has no
  // changes of its own, so destroying it writes nothing.
  EXPECT_TRUE(SqlitePrefStore(dir_.path()).Keys().empty()) << "written before Commit";
  ASSERT_TRUE(store->Commit());
  EXPECT_EQ(SqlitePrefStore(dir_.path()).GetInt("a"), 1);

  // Another program changes both rows; we then set "a" to the value we already hold and change "b".
  RawExec(File(), "UPDATE prefs SET value = 99");
  // The store still holds a = 1 in memory and knows nothing of the 99 in the file. Setting 1 again
  // is no change, so that row is left alone, while b goes from 1 to 2 and is written: the file
  // ends with a = 99 and b = 2.
  store->SetInt("a", 1);
  store->SetInt("b", 2);
  ASSERT_TRUE(store->Commit());
  SqlitePrefStore reopened(dir_.path());
  EXPECT_EQ(reopened.GetInt("a"), 99) << "an unchanged key was rewritten";
  EXPECT_EQ(reopened.GetInt("b"), 2);
}

TEST_F(SqlitePrefStoreTest, DestructorCommitsWhatIsPending) {
  // The temporary is destroyed at the end of this statement, so its destructor has committed
  // before the next line opens the file again.
  Open()->SetString("lang", "DE");
  EXPECT_EQ(Open()->GetString("lang"), "DE");
}

// A commit that cannot get the database keeps its changes and succeeds on a later try.
TEST_F(SqlitePrefStoreTest, FailedCommitIsRetried) {
  auto store = Open();
  store->SetInt("a", 1);
  ASSERT_TRUE(store->Commit());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  // The second connection takes the write lock at once and keeps it until the ROLLBACK below, so
  // the store's commit cannot get through.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->SetInt("a", 2);
  store->SetString("b", "x");
  EXPECT_FALSE(store->Commit());
  EXPECT_EQ(store->GetInt("a"), 2);
  ASSERT_EQ(log_.Lines("PREFS:").size(), 1u);
  EXPECT_NE(log_.Lines("PREFS:")[0].find("cannot save preferences"), std::string::npos);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // Nothing is set between the failed commit and this one, so the values read back can only come
  // from the changes the store kept.
  EXPECT_TRUE(store->Commit());
  SqlitePrefStore reopened(dir_.path());
  EXPECT_EQ(reopened.GetInt("a"), 2);
  EXPECT_EQ(reopened.GetString("b"), "x");
}

// A database we cannot read is kept aside for inspection and replaced; the game never notices.
TEST_F(SqlitePrefStoreTest, DamagedDatabaseIsMovedAsideAndReplaced) {
  // A damage function is given the path where the database belongs and leaves a file there that
  // the next open has to reject. It is a plain function pointer, so the lambdas cannot capture
  // anything.
  struct Case {
    const char* name;
    void (*damage)(const fs::path& file);
  };
  const std::vector<Case> cases = {
      {"garbage bytes",
       [](const fs::path& file) { test::WriteFile(file, std::string(5000, '\x5a') + "not sqlite"); }},
      {"foreign schema",
       [](const fs::path& file) { RawExec(file, "CREATE TABLE prefs (name TEXT, amount INTEGER)"); }},
      {"overwritten page",
       [](const fs::path& file) {
         {
           // There is no explicit commit: the destructor writes the 3000 keys at the end of this
           // block, before the file is read back.
           SqlitePrefStore store(file.parent_path());
           for (int i = 0; i < 3000; ++i) store.SetInt(Cat("stage_1_star1Level", i), i);
         }
         std::string bytes = test::ReadFile(file);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Overwrites bytes 4096 to 12287. The first 4096 bytes, with the SQLite header, stay
         // intact, so the file still looks like a database from its start.
         for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 7);
         test::WriteFile(file, bytes);
       }},
      // Pages no read of the table touches: only the integrity check notices, before a later write
      // would reuse them and spread the damage.
      {"broken free list",
       [](const fs::path& file) {
         {
           SqlitePrefStore store(file.parent_path());
           for (int i = 0; i < 3000; ++i) store.SetInt(Cat("stage_2_star2Level", i), i);
           ASSERT_TRUE(store.Commit());
           // Deleting 2900 of 3000 committed rows empties whole pages, which SQLite puts on its
           // free list when the destructor commits. The rows have to be committed first, or no
           // pages would ever be filled and freed.
           for (int i = 0; i < 2900; ++i) store.DeleteKey(Cat("stage_2_star2Level", i));
         }
         std::string bytes = test::ReadFile(file);
         const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
         // The SQLite header stores its numbers with the high byte first. The page size is at
         // offset 16, so the bytes 0x10 0x00 mean 4096.
         const size_t pageSize = (byteAt(16) << 8) | byteAt(17);
         // Offset 32 holds the number of the first free-list trunk page, or 0 when the list is
         // empty. Page 1 carries the header, so a usable value is above 1.
         const size_t trunk = (byteAt(32) << 24) | (byteAt(33) << 16) | (byteAt(34) << 8) | byteAt(35);
         ASSERT_GT(trunk, 1u) << "no free pages to damage";
         // Pages are numbered from 1, so page 5 of 4096 bytes starts at 16384. The eight bytes
         // replaced are the link to the next trunk page and the count of its entries, which now
         // point far outside the file.
         for (size_t i = 0; i < 8; ++i) bytes[(trunk - 1) * pageSize + i] = '\x7f';
         test::WriteFile(file, bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir / SqlitePrefStore::kFileName;
    c.damage(file);
    // The assertions inside a damage function end only that function, so the test has to stop here
    // itself when the setup failed.
    if (testing::Test::HasFatalFailure()) return;
    // Taken before any store opens the damaged file, so that the copy set aside can be compared
    // byte for byte.
    const std::string damagedBytes = test::ReadFile(file);
    LogCapture log;
    {
      SqlitePrefStore store(dir.path());
      ASSERT_TRUE(store.IsPersistent());
      EXPECT_TRUE(store.Keys().empty());
      store.SetInt("started", 1);
      ASSERT_TRUE(store.Commit());
    }
    const auto copies = DamagedCopies(dir.path());
    ASSERT_EQ(copies.size(), 1u);
    // EXPECT_TRUE on the comparison keeps a failure from printing both files in full.
    EXPECT_TRUE(test::ReadFile(copies[0]) == damagedBytes) << "the damaged file was changed before the move";
    const auto lines = log.Lines("PREFS:");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("moved aside to " + copies[0].string()), std::string::npos) << lines[0];
    // The fresh database is a healthy one: it reopens without another move.
    EXPECT_EQ(SqlitePrefStore(dir.path()).GetInt("started"), 1);
    EXPECT_EQ(DamagedCopies(dir.path()).size(), 1u);
    EXPECT_EQ(log.Lines("PREFS:").size(), 1u);
  }
}

// Something that can never be a database where the file belongs would lose every save of every
// later run; it goes aside like a damaged file and saves work again at once.
TEST(SqlitePrefStoreUnusable, AFolderALinkToNothingOrADeviceIsMovedAside) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> place;
    // The wording expected in the log between "is" and "not a database", which differs for each
    // kind of obstacle.
    const char* what;
  };
  // The folder of the dangling link's target is never created, so no database could be made
  // through that link either.
  const std::vector<Case> cases = {
      {"folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }, "a folder"},
      {"dangling link", [](const fs::path& f) { fs::create_symlink(f.parent_path() / "gone" / "prefs", f); },
       "a link to nothing"},
      {"link to /dev/null", [](const fs::path& f) { fs::create_symlink("/dev/null", f); },
       "a link to a device or pipe"},
      {"link to a folder", [](const fs::path& f) { fs::create_directory_symlink(f.parent_path().parent_path(), f); },
       "a link to a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir / SqlitePrefStore::kFileName;
    c.place(file);
    LogCapture log;
    {
      SqlitePrefStore store(dir.path());
      ASSERT_TRUE(store.IsPersistent());
      store.SetInt("started", 1);
      ASSERT_TRUE(store.Commit());
    }
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      if (entry.path().filename().string().rfind("prefs.sqlite3.unusable-", 0) == 0) aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    // The whole line is compared, including the name the obstacle was moved to, and the vector
    // allows no second line.
    EXPECT_EQ(log.Lines("PREFS:"),
              std::vector<std::string>{Cat("PREFS: ", file.string(), " is ", c.what, ", not a database; moved aside to ",
                                           aside[0].string(), "; starting with a fresh one")});
    EXPECT_EQ(SqlitePrefStore(dir.path()).GetInt("started"), 1) << "the next run finds the save";
    EXPECT_EQ(log.Lines("PREFS:").size(), 1u);
  }
}

// When the thing in the way cannot be moved, the player hears once what to do.
TEST(SqlitePrefStoreUnusable, WhatCannotBeMovedIsReportedOnceWithWhatToDo) {
  // Permission bits do not hold root back, so the rename would succeed and there would be nothing
  // to test.
  if (geteuid() == 0) GTEST_SKIP() << "root may rename in a read-only folder";
  TempDir dir;
  const fs::path file = dir / SqlitePrefStore::kFileName;
  fs::create_directories(file);
  // Renaming an entry needs write permission on the folder that contains it. Read and execute
  // alone still let the store look at what is there.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  LogCapture log;
  {
    SqlitePrefStore store(dir.path());
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("started", 1);
    // Two commits and the destructor follow the failed open, yet the log may hold only the one
    // line from the start.
    store.Commit();
    store.Commit();
  }
  // Write permission has to come back before TempDir removes the folder. Only EXPECT checks stand
  // above, so a failed one does not skip this line.
  fs::permissions(dir.path(), fs::perms::owner_all);
  const auto lines = log.Lines("PREFS:");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(file.string() + " is a folder, not a database; cannot be moved aside"), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find("start the game with --data-dir and a folder you can write to"), std::string::npos)
      << lines[0];
}

TEST_F(SqlitePrefStoreTest, DamagedTwiceInOneSecondKeepsBothCopies) {
  // Each round puts garbage over the fresh database left by the round before, so the store has to
  // move a file aside twice.
  for (const char* bytes : {"first garbage file, long enough to be a header...........",
                            "second garbage file, long enough to be a header.........."}) {
    test::WriteFile(File(), bytes);
    SqlitePrefStore store(dir_.path());
    ASSERT_TRUE(store.IsPersistent());
  }
  // Both copies exist even when the clock did not move between the two opens.
  EXPECT_EQ(DamagedCopies(dir_.path()).size(), 2u);
}

TEST_F(SqlitePrefStoreTest, EmptyFileIsAFreshDatabaseNotDamage) {
  // SQLite takes a file of zero length for a new, empty database, so there is nothing to move
  // aside or report.
  test::WriteFile(File(), "");
  auto store = Open();
  ASSERT_TRUE(store->IsPersistent());
  store->SetInt("a", 1);
  ASSERT_TRUE(store->Commit());
  EXPECT_EQ(Open()->GetInt("a"), 1);
  EXPECT_TRUE(DamagedCopies(dir_.path()).empty());
  EXPECT_TRUE(log_.Lines("PREFS:").empty());
}

// A data folder that cannot exist (its parent is a file; root could write anywhere else).
TEST_F(SqlitePrefStoreTest, UnwritableFolderFallsBackToMemory) {
  test::WriteFile(dir_ / "occupied", "a file, not a folder");
  SqlitePrefStore store(dir_ / "occupied/heartstrings");
  EXPECT_FALSE(store.IsPersistent());
  store.SetInt("a", 5);
  store.SetString("s", "t");
  // Commit returns true although nothing reaches a disk; IsPersistent is what tells the two
  // situations apart.
  EXPECT_TRUE(store.Commit());
  EXPECT_EQ(store.GetInt("a"), 5);
  EXPECT_EQ(store.GetString("s"), "t");
  const auto lines = log_.Lines("PREFS:");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("kept in memory"), std::string::npos) << lines[0];
}

// A process killed while it commits big batches (every key of batch N holds N) leaves the last
// committed batch or the one it was writing, never a mix.
TEST_F(SqlitePrefStoreTest, KilledMidCommitLeavesOneWholeBatch) {
  constexpr int kKeys = 4000;
  std::vector<std::string> keys;
  // The running number keeps the names unique while the stage cycles from 1 to 5: k = 7 gives
  // "stage_3_openLevel7".
  for (int k = 0; k < kKeys; ++k) keys.push_back(Cat("stage_", k % 5 + 1, "_openLevel", k));

  // Kill this long after the child starts committing its n-th batch; the commit of one batch takes
  // a few milliseconds, so the delays land before, inside and after the write.
  struct KillPoint {
    int batch;
    int delayMicros;
  };
  const std::vector<KillPoint> points = {{1, 0},    {1, 400},   {2, 1500}, {3, 3000},
                                         {2, 6000}, {4, 12000}, {3, 25000}};
  for (size_t p = 0; p < points.size(); ++p) {
    const KillPoint& point = points[p];
    SCOPED_TRACE(testing::Message() << "batch " << point.batch << ", +" << point.delayMicros << " us");
    const fs::path dataDir = dir_ / Cat("kill", p);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each side closes the pipe end it does not use. The parent must give up its write end, or
      // its last read loop would wait forever instead of seeing the end of the pipe.
      close(fds[0]);
      SqlitePrefStore store(dataDir);
      // -N: batch N is about to be committed; N: batch N was committed.
      for (int batch = 1; batch < 100000; ++batch) {
        for (const std::string& key : keys) store.SetInt(key, batch);
        const int starting = -batch;
        // The child leaves through _exit, which skips destructors and exit handlers, so it cannot
        // remove the parent's temporary folder or run on into the rest of the test.
        if (write(fds[1], &starting, sizeof starting) != sizeof starting) _exit(3);
        if (!store.Commit()) _exit(4);
        if (write(fds[1], &batch, sizeof batch) != sizeof batch) _exit(3);
      }
      _exit(0);
    }
    close(fds[1]);
    int message = 0;
    int committed = 0;
    // Reads until the chosen batch is announced, remembering the last one confirmed. For {3, 3000}
    // the messages are -1, 1, -2, 2, -3, so the loop ends with committed = 2 and the kill follows
    // 3000 microseconds later.
    while (message != -point.batch && read(fds[0], &message, sizeof message) == sizeof message) {
      if (message > 0) committed = message;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(point.delayMicros));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // The child may have confirmed more batches during the delay. These messages are still in the
    // pipe after its death and have to be counted before the file is judged.
    while (read(fds[0], &message, sizeof message) == sizeof message) {
      if (message > 0) committed = message;
    }
    close(fds[0]);
    // A child that gave up with exit code 3 (pipe) or 4 (commit) was not killed, so its file would
    // say nothing about interrupted commits.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with " << status;

    SqlitePrefStore reopened(dataDir);
    ASSERT_TRUE(reopened.IsPersistent());
    const std::vector<std::string> stored = reopened.Keys();
    // An empty store is acceptable only when no batch was confirmed; after a confirmed batch it
    // falls through and fails the size check.
    if (committed == 0 && stored.empty()) continue;  // killed before the first batch landed
    ASSERT_EQ(stored.size(), keys.size());
    const int batch = reopened.GetInt(keys[0]);
    int torn = 0;
    // Counts the keys whose value differs from the first key's; a single one means that two
    // batches were mixed.
    for (const std::string& key : keys) torn += reopened.GetInt(key) != batch ? 1 : 0;
    EXPECT_EQ(torn, 0) << "keys not from batch " << batch;
    // The commit can land just before the kill, with no time left to report it. If 2 was the last
    // batch confirmed, the file may hold 2 or 3, but neither 1 nor 4.
    EXPECT_GE(batch, committed) << "a committed batch was lost";
    EXPECT_LE(batch, committed + 1);
  }
  // Reopening after a kill must not count as damage, so no line is logged for any of the kill
  // points.
  EXPECT_TRUE(log_.Lines("PREFS:").empty());
}

TEST(DefaultDataDirTest, FollowsXdgThenHome) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"/data/xdg", "/home/u", "/data/xdg/heartstrings"},
      {nullptr, "/home/u", "/home/u/.local/share/heartstrings"},
      {"", "/home/u", "/home/u/.local/share/heartstrings"},
      {"relative/path", "/home/u", "/home/u/.local/share/heartstrings"},  // relative XDG paths are invalid
  };
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // The values are copied because later setenv calls may invalidate the pointers getenv returned.
  const std::optional<std::string> savedXdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
  const std::optional<std::string> savedHome = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    if (c.xdg) {
      setenv("XDG_DATA_HOME", c.xdg, 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    setenv("HOME", c.home, 1);
    EXPECT_EQ(DefaultDataDir(), fs::path(c.expected));
  }
  // Variables that were unset before are unset again instead of being left empty, so later tests
  // in this process see the same environment.
  for (auto [name, saved] : {std::pair{"XDG_DATA_HOME", &savedXdg}, std::pair{"HOME", &savedHome}}) {
    if (*saved) {
      setenv(name, (*saved)->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
}

// The built-in store lives as long as the process, so it is emptied before and after each test.
// Install(nullptr) comes first so that DeleteAll reaches the built-in store and not one a test
// left installed.
class PrefsFacadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::Install(nullptr);
    Prefs::DeleteAll();
  }
  void TearDown() override {
    Prefs::Install(nullptr);
    Prefs::DeleteAll();
    EventLog::EnableOptionalKind("pref", false);
  }
};

TEST_F(PrefsFacadeTest, WorksBeforeAnyStoreIsInstalled) {
  EXPECT_EQ(Prefs::GetInt("started"), 0);
  EXPECT_EQ(Prefs::GetString("lang"), "");
  EXPECT_FALSE(Prefs::HasKey("started"));
  Prefs::SetInt("started", 1);
  Prefs::SetString("lang", "EN");
  EXPECT_EQ(Prefs::GetInt("started"), 1);
  EXPECT_EQ(Prefs::GetString("lang"), "EN");
  EXPECT_TRUE(Prefs::Commit());
  Prefs::DeleteKey("started");
  EXPECT_FALSE(Prefs::HasKey("started"));
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("lang"));
}

TEST_F(PrefsFacadeTest, RoutesToTheInstalledStoreUntilUninstalled) {
  Prefs::SetInt("early", 1);  // goes to the built-in store
  TempDir dir;
  LogCapture log;
  {
    SqlitePrefStore store(dir.path());
    Prefs::Install(&store);
    EXPECT_EQ(&Prefs::Store(), &store);
    EXPECT_FALSE(Prefs::HasKey("early"));
    Prefs::SetInt("music", 1);
    Prefs::SetString("lang", "IT");
    EXPECT_TRUE(store.HasKey("music"));
    EXPECT_TRUE(Prefs::Commit());
    // The facade works on the address it was given, so the store has to be uninstalled before this
    // block destroys it.
    Prefs::Install(nullptr);
  }
  // "music" went only to the installed store and "early" only to the built-in one; switching
  // between them copies nothing.
  EXPECT_FALSE(Prefs::HasKey("music"));
  EXPECT_EQ(Prefs::GetInt("early"), 1);
  SqlitePrefStore reopened(dir.path());
  EXPECT_EQ(reopened.GetInt("music"), 1);
  EXPECT_EQ(reopened.GetString("lang"), "IT");
}

TEST_F(PrefsFacadeTest, SetsEmitPrefEventsOnlyWhenAskedFor) {
  EventRecorder events;
  // The recorder is already listening, so an empty result means that no event was sent.
  Prefs::SetInt("quiet", 1);
  EXPECT_TRUE(events.OfKind("pref").empty());

  EventLog::EnableOptionalKind("pref", true);
  Prefs::SetInt("music", 0);
  Prefs::SetString("lang", "KO");
  Prefs::DeleteKey("music");
  EXPECT_EQ(Prefs::GetInt("music"), 0);  // reads emit nothing
  const auto prefs = events.OfKind("pref");
  // Two sets and one delete were made, so a count of two shows that DeleteKey sends no "pref"
  // event.
  ASSERT_EQ(prefs.size(), 2u);
  EXPECT_EQ(prefs[0]["key"], "music");
  EXPECT_EQ(prefs[0]["value"], 0);
  // In this JSON library 0 also equals 0.0, so the type needs a check of its own.
  EXPECT_TRUE(prefs[0]["value"].is_number_integer());
  EXPECT_EQ(prefs[1]["key"], "lang");
  EXPECT_EQ(prefs[1]["value"], "KO");
}

}  // namespace
}  // namespace hs
