/*
 * Runs the prefs command in-process and checks its exit code, standard output and error text
 * against a real SQLite store in a temporary folder. Each Run is a separate command, so the folder
 * is what carries values from one call to the next. After the writes, tests open SqlitePrefStore
 * on that folder themselves, which checks the stored type as well as the printed text.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/PrefsCommand.h"
#include "platform/storage/PrefStore.h"
#include "tests/storage/StorageTestSupport.h"

namespace hs {
namespace {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

class PrefsCommandTest : public ::testing::Test {
 protected:
  // Puts the fixture's folder in front of the words, so a test passes just the command and its
  // arguments. The vector is taken by value, so the insertion leaves the caller's list alone.
  Outcome Run(std::vector<std::string> words) {
    words.insert(words.begin(), {"--data-dir", dir_.path().string()});
    std::ostringstream out, err;
    const int code = RunPrefsCommand(words, out, err);
    return {code, out.str(), err.str()};
  }

  test::TempDir dir_;
  test::LogCapture log_;
};

TEST_F(PrefsCommandTest, SetGetDumpAndClear) {
  EXPECT_EQ(Run({"set", "started", "1"}).code, 0);
  EXPECT_EQ(Run({"set", "lang", "FR"}).code, 0);
  EXPECT_EQ(Run({"set", "rated_s", "-7"}).code, 0);
  // Leading digits do not make a number: the whole word has to parse, so this is kept as text.
  EXPECT_EQ(Run({"set", "name", "12abc"}).code, 0);
  {
    // The block destroys this store before the next Run opens the same folder.
    SqlitePrefStore store(dir_.path());
    EXPECT_EQ(store.GetInt("started"), 1);
    EXPECT_EQ(store.GetInt("rated_s"), -7);
    EXPECT_EQ(store.GetString("lang"), "FR");
    EXPECT_EQ(store.GetString("name"), "12abc");
  }
  const Outcome get = Run({"get", "lang"});
  EXPECT_EQ(get.code, 0);
  EXPECT_EQ(get.out, "FR\n");
  const Outcome dump = Run({"dump"});
  EXPECT_EQ(dump.code, 0);
  // Lines come out in key order, not in the order of the set calls above, with a tab between key
  // and value.
  EXPECT_EQ(dump.out, "lang\tFR\nname\t12abc\nrated_s\t-7\nstarted\t1\n");

  EXPECT_EQ(Run({"clear"}).code, 0);
  EXPECT_EQ(Run({"dump"}).out, "");
  EXPECT_TRUE(SqlitePrefStore(dir_.path()).Keys().empty());
}

TEST_F(PrefsCommandTest, MissingKeyPrintsNothingAndFails) {
  const Outcome get = Run({"get", "never"});
  EXPECT_EQ(get.code, 1);
  EXPECT_EQ(get.out, "");
}

TEST_F(PrefsCommandTest, SetKeepsTheKindOfAnExistingKey) {
  {
    // Seeds one key of each kind directly, because the kind already stored decides how set treats
    // the new value.
    SqlitePrefStore store(dir_.path());
    store.SetString("code", "abc");
    store.SetInt("music", 1);
  }
  EXPECT_EQ(Run({"set", "code", "42"}).code, 0);  // stays a string
  EXPECT_EQ(Run({"set", "music", "0"}).code, 0);
  const Outcome refused = Run({"set", "music", "off"});  // would turn an integer key into text
  EXPECT_EQ(refused.code, 1);
  EXPECT_FALSE(refused.err.empty());
  // Beyond the integer range the value cannot be an integer, so a new key holds it as text.
  EXPECT_EQ(Run({"set", "big", "99999999999"}).code, 0);
  SqlitePrefStore store(dir_.path());
  EXPECT_EQ(store.GetString("code"), "42");
  // Still 0 from the second set, so the refused "off" wrote nothing.
  EXPECT_EQ(store.GetInt("music"), 0);
  EXPECT_TRUE(store.HasKey("music"));
  EXPECT_EQ(store.GetString("big"), "99999999999");
}

TEST_F(PrefsCommandTest, UsageErrorsPrintOneLineAndReturnTwo) {
  // Run adds --data-dir, so the empty case is an option without a command. The others have too few
  // words, too many, or an unknown command.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"get"}, {"set", "k"}, {"set", "k", "v", "extra"}, {"dump", "x"}, {"clear", "now"}, {"remove", "k"},
  };
  for (const auto& words : cases) {
    const Outcome outcome = Run(words);
    EXPECT_EQ(outcome.code, 2) << testing::PrintToString(words);
    EXPECT_EQ(outcome.err,
              "usage: heartstrings prefs [--data-dir DIR] (dump | get KEY | set KEY VALUE | clear)\n");
    EXPECT_EQ(outcome.out, "");
  }
  std::ostringstream out, err;
  EXPECT_EQ(RunPrefsCommand({"prefs", "--data-dir"}, out, err), 2);
}

TEST_F(PrefsCommandTest, UnusableDataDirFails) {
  // A regular file stands where a parent folder is needed, so file/sub cannot be created. The
  // command itself is well formed, hence 1 and not the usage code 2.
  test::WriteFile(dir_ / "file", "x");
  std::ostringstream out, err;
  EXPECT_EQ(RunPrefsCommand({"--data-dir", (dir_ / "file/sub").string(), "set", "a", "1"}, out, err), 1);
  EXPECT_FALSE(err.str().empty());
}

}  // namespace
}  // namespace hs
