// The bot's own checks: that a save the game announced is really in the store, and what a killed
// run's store and event log must show. The bot's play itself runs as the BotWorld1 test (a whole
// world through the menus under the sanitizers).
#include "platform/storage/PrefStore.h"
#include "tests/TempDir.h"
#include "tests/core/CoreTestSupport.h"
#include "tools/bot/Bot.h"
#include "tools/bot/StoreCheck.h"

#include <gtest/gtest.h>

#include <fstream>

namespace hs::test {
namespace {

nlohmann::json Save(int stage, int level, std::vector<int> list, int frame = 100) {
  return {{"frame", frame}, {"kind", "save"}, {"stage", stage}, {"level", level}, {"list", list}, {"why", "win"}};
}

// A store that holds 1_2 open with its first two stars (what a win of 1_1 and of 1_2 with two
// flowers leaves).
void SeedStore() {
  Prefs::SetInt("stage_1_openLevel2", 1);
  Prefs::SetInt("stage_1_openLevel3", 1);
  Prefs::SetInt("stage_1_star1Level2", 1);
  Prefs::SetInt("stage_1_star2Level2", 1);
}

struct SaveCase {
  const char* name;
  nlohmann::json save;
  size_t problems;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class CheckSavesTest : public ::testing::TestWithParam<SaveCase> {};

TEST_P(CheckSavesTest, FindsEveryEarnedStarThatIsNotKept) {
  ScopedPrefs prefs;
  SeedStore();
  EXPECT_EQ(bot::CheckSaves({GetParam().save}).size(), GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, CheckSavesTest,
    ::testing::Values(SaveCase{"kept", Save(1, 2, {1, 1, 0}), 0},
                      SaveCase{"fewer stars than kept (an earlier better result stays)", Save(1, 2, {1, 0, 0}), 0},
                      SaveCase{"third star not kept", Save(1, 2, {1, 1, 1}), 1},
                      SaveCase{"level never opened, two stars lost", Save(1, 5, {1, 1, 0}), 3},
                      SaveCase{"the first level is always open", Save(1, 1, {0, 0, 0}), 0},
                      SaveCase{"a stage that is not a number", {{"kind", "save"}, {"stage", "x"}, {"level", 2}}, 1},
                      SaveCase{"a list that is not a list", {{"kind", "save"}, {"stage", 1}, {"level", 2}, {"list", "no"}}, 1}),
    [](const auto& param) { return std::to_string(param.index); });

class KilledStoreTest : public ::testing::Test {
 protected:
  void WriteStore() {
    SqlitePrefStore store(dir.path());
    Prefs::Install(&store);
    SeedStore();
    Prefs::Commit();
    Prefs::Install(nullptr);
  }
  void WriteLog(const std::vector<std::string>& lines) {
    std::ofstream out(dir / "events.jsonl");
    for (const auto& l : lines) out << l;
  }
  TempDir dir{"bot-store"};
};

TEST_F(KilledStoreTest, AWholeStoreKeepsTheLoggedSavesAndACutLineIsNoEvent) {
  WriteStore();
  WriteLog({Save(1, 2, {1, 1, 0}).dump() + "\n",
            // The kill cut this line off: it was never flushed whole, so it promises nothing.
            R"({"frame":900,"kind":"save","stage":1,"level":9,"list":[1,1)"});
  const auto r = bot::CheckKilledStore(dir.path(), dir / "events.jsonl");
  EXPECT_TRUE(r.intact);
  EXPECT_EQ(r.savesInLog, 1);
  EXPECT_TRUE(r.problems.empty()) << r.problems.front();
}

TEST_F(KilledStoreTest, ALoggedSaveMissingFromTheStoreIsReported) {
  WriteStore();
  WriteLog({Save(1, 2, {1, 1, 1}).dump() + "\n"});
  const auto r = bot::CheckKilledStore(dir.path(), dir / "events.jsonl");
  EXPECT_TRUE(r.intact);
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_NE(r.problems[0].find("stage_1_star3Level2"), std::string::npos);
}

TEST_F(KilledStoreTest, ADamagedFileFailsBeforeTheGameWouldMoveItAside) {
  {
    std::ofstream junk(dir / SqlitePrefStore::kFileName, std::ios::binary);
    junk << "SQLite format 3" << std::string(1, '\0') << std::string(4000, 'x');
  }
  WriteLog({});
  const auto r = bot::CheckKilledStore(dir.path(), dir / "events.jsonl");
  EXPECT_FALSE(r.intact);
  EXPECT_FALSE(r.problems.empty());
}

TEST_F(KilledStoreTest, AStoreMovedAsideIsReported) {
  WriteStore();
  std::ofstream(dir / (std::string(SqlitePrefStore::kFileName) + ".damaged-20261224-070000")) << "x";
  WriteLog({});
  const auto r = bot::CheckKilledStore(dir.path(), dir / "events.jsonl");
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_NE(r.problems[0].find("moved aside"), std::string::npos);
}

}  // namespace
}  // namespace hs::test
