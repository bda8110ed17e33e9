// The save data: first-run layout, level values, stars that are never lost, totals, Clear and
// the debug opening of stage 1.
#include "core/Progress.h"
#include "tests/core/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace hs::test {
namespace {

// prefs is declared before capture, so the store is in place before recording starts and is still
// there when the recorder goes. Each test gets a fresh pair, and nothing stored by one test
// reaches the next.
class ProgressTest : public ::testing::Test {
 protected:
  ScopedPrefs prefs;
  // With true, the recorder also notes preference writes, which PrefKeys() lists in the order they
  // were made.
  FlowCapture capture{/*prefs=*/true};
};

TEST_F(ProgressTest, FirstRunWritesFlagsThenSixKeysPerLevelInOrder) {
  Progress::Init();
  const auto keys = capture.PrefKeys();
  // Three flags plus 5 stages x 98 levels x 6 keys, which is 2940, makes 2943 writes.
  ASSERT_EQ(keys.size(), 3u + 2940u);
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 3),
            (std::vector<std::string>{"started", "rated", "rated_s"}));
  // Seven keys are compared, not six: the seventh is the open key of level 2, which shows that the
  // keys are grouped by level and not by kind of value.
  EXPECT_EQ(std::vector<std::string>(keys.begin() + 3, keys.begin() + 10),
            (std::vector<std::string>{"stage_1_openLevel1", "stage_1_star1Level1", "stage_1_star2Level1",
                                      "stage_1_star3Level1", "stage_1_bestScoreLevel1",
                                      "stage_1_collectedCoinsLevel1", "stage_1_openLevel2"}));
  // Levels run inside stages, so the last write belongs to level 98 of stage 5.
  EXPECT_EQ(keys.back(), "stage_5_collectedCoinsLevel98");
  // The leading underscore matters: "stage_1_collectedCoinsLevel1" has "_collectedCoinsLevel" in
  // it but not "_coinsLevel", so it is not counted.
  EXPECT_EQ(std::count_if(keys.begin(), keys.end(),
                          [](const std::string& k) { return k.find("_coinsLevel") != std::string::npos; }),
            0)
      << "the coins key is only written by SaveLevel";
  EXPECT_FALSE(prefs.store().HasKey("stage_1_openLevel99"));
  EXPECT_EQ(Prefs::GetInt("started"), 1);
  EXPECT_EQ(capture.Lines("Init Start Progress").size(), 1u);

  // This empties the recording only. The store still holds "started" = 1, which sends the second
  // Init() down the later-run path.
  capture.recorder().Clear();
  Progress::Init();
  EXPECT_TRUE(capture.PrefKeys().empty()) << "a later run only rebuilds the totals";
  EXPECT_TRUE(capture.Lines("Init Start Progress").empty());
}

TEST_F(ProgressTest, FreshStoreHasLevelOneOpenInEveryStageAndNoStars) {
  Progress::Init();
  // Stage 0 asks for the stars of all stages together; the stages themselves are numbered from 1.
  EXPECT_EQ(Progress::TotalStars(0), 0);
  EXPECT_EQ(Progress::TotalScore(), 0);
  for (int s = 1; s <= 5; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(Progress::AvailableLevel(s), 1);
    EXPECT_EQ(Progress::LoadLevel(s, 1, "open"), 1);
    EXPECT_EQ(Progress::LoadLevel(s, 2, "open"), 0);
    EXPECT_EQ(Progress::LoadLevel(s, 98, "open"), 0);
    EXPECT_EQ(Progress::TotalStars(s), 0);
  }
  EXPECT_FALSE(Progress::Rated());
  EXPECT_EQ(Progress::RatedSkiped(), 0);
}

TEST_F(ProgressTest, LoadLevelMapsValueNamesToKeys) {
  // The stored 0 contradicts the 1 expected for level 0 in the table, so a lookup that read this
  // key would fail the case.
  Prefs::SetInt("stage_2_openLevel0", 0);  // level 0 must not be read
  Prefs::SetInt("stage_2_openLevel5", 1);
  Prefs::SetInt("stage_2_star1Level5", 1);
  Prefs::SetInt("stage_2_star3Level5", 1);
  Prefs::SetInt("stage_2_bestScoreLevel5", 70);
  Prefs::SetInt("stage_2_coinsLevel5", 3);
  Prefs::SetInt("stage_2_collectedCoinsLevel5", 9);
  struct Case {
    int level;
    const char* value;
    int expected;
  };
  // Value names must match exactly, so "Open" and "open " read 0. "bestScore" and "collectedCoins"
  // are parts of keys, not value names: they read 0 although 70 and 9 are stored. The valid names
  // "star2" at level 5 and "open" at level 6 read 0 because their keys were not set.
  const Case cases[] = {
      {0, "open", 1},           {5, "open", 1},      {5, "star1", 1}, {5, "star2", 0}, {5, "star3", 1},
      {5, "score", 70},         {5, "coins", 3},     {5, "Open", 0},  {5, "star4", 0}, {5, "", 0},
      {5, "collectedCoins", 0}, {5, "bestScore", 0}, {5, "open ", 0}, {6, "open", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Progress::LoadLevel(2, c.level, c.value), c.expected) << c.level << " \"" << c.value << "\"";
  }
}

TEST_F(ProgressTest, StarsOnceEarnedAreNeverLost) {
  Progress::Init();
  // The arguments are stage, level, open flag for the next level, the three stars, score and
  // coins.
  Progress::SaveLevel(1, 3, true, {1, 0, 1}, 0, 0);
  EXPECT_EQ(Progress::TotalStars(1), 2);
  EXPECT_EQ(Progress::TotalStars(0), 2);
  // The new stars are merged with the stored ones: {1, 0, 1} and {0, 1, 0} make three. Plain
  // overwriting would leave one.
  Progress::SaveLevel(1, 3, true, {0, 1, 0}, 0, 0);
  EXPECT_EQ(Progress::TotalStars(1), 3);
  for (const char* star : {"star1", "star2", "star3"}) EXPECT_EQ(Progress::LoadLevel(1, 3, star), 1) << star;
  Progress::SaveLevel(1, 3, true, {0, 0, 0}, 0, 0);
  EXPECT_EQ(Progress::TotalStars(1), 3);
  EXPECT_EQ(Progress::TotalStars(2), 0);
  // The flag given with level 3 is stored on level 4.
  EXPECT_EQ(Progress::LoadLevel(1, 4, "open"), 1);
}

TEST_F(ProgressTest, WinningLevelsInARowOpensTheNextOneAndLevel18OpensLevel19) {
  Progress::Init();
  for (int l = 1; l <= 18; ++l) {
    Progress::SaveLevel(3, l, true, {1, 1, 0}, 0, 0);
    EXPECT_EQ(Progress::AvailableLevel(3), l + 1);
  }
  EXPECT_EQ(Prefs::GetInt("stage_3_openLevel19"), 1);
  // Two stars on each of 18 levels make 36.
  EXPECT_EQ(Progress::TotalStars(3), 36);
  EXPECT_EQ(Progress::AvailableLevel(4), 1);

  // Closed flags are written as given, whatever the stored value was.
  Progress::SaveLevel(3, 18, false, {0, 0, 0}, 0, 0);
  EXPECT_EQ(Prefs::GetInt("stage_3_openLevel19"), 0);
}

TEST_F(ProgressTest, BestScoreAndCoinsKeepTheirMaximum) {
  Progress::Init();
  Progress::SaveLevel(1, 2, true, {0, 0, 0}, 50, 4);
  // A worse result comes second on purpose: if the last values simply won, 20 and 1 would be read
  // below.
  Progress::SaveLevel(1, 2, true, {0, 0, 0}, 20, 1);
  EXPECT_EQ(Progress::LoadLevel(1, 2, "score"), 50);
  EXPECT_EQ(Progress::LoadLevel(1, 2, "coins"), 4);
  Progress::SaveLevel(4, 9, true, {0, 0, 0}, 5, 0);
  // The total adds best scores across stages: 50 from level 2 of stage 1 and 5 from level 9 of
  // stage 4. The replay worth 20 adds nothing.
  EXPECT_EQ(Progress::TotalScore(), 55);
  Progress::Init();  // a second start rebuilds the total rather than adding to it
  EXPECT_EQ(Progress::TotalScore(), 55);
}

TEST_F(ProgressTest, ClearForgetsEverythingAndStartsOver) {
  Progress::Init();
  Progress::SaveLevel(1, 1, true, {1, 1, 1}, 0, 0);
  Progress::SaveLevel(5, 7, true, {1, 0, 0}, 0, 0);
  // These three keys are not level data. They show that Clear() empties the whole preference store
  // and not just the stage keys.
  Prefs::SetInt("music", 1);
  Prefs::SetString("lang", "FR");
  Prefs::SetInt("superFlower_3", 1);
  const size_t entries = Progress::totalStars().size();

  Progress::Clear();
  EXPECT_EQ(capture.Lines("Progress Cleared").size(), 1u);
  // One line comes from the Init() at the top, the other from Clear() itself, which runs the
  // first-run path again once "started" is gone.
  EXPECT_EQ(capture.Lines("Init Start Progress").size(), 2u);
  EXPECT_FALSE(Prefs::HasKey("music"));
  EXPECT_FALSE(Prefs::HasKey("lang"));
  EXPECT_FALSE(Prefs::HasKey("superFlower_3"));
  // Saving level 7 of stage 5 had opened level 8; the rebuilt layout closes it again.
  EXPECT_EQ(Prefs::GetInt("stage_5_openLevel8"), 0);
  EXPECT_EQ(Prefs::GetInt("started"), 1);
  // The length of this list is not the number of stages: it is five entries longer after Clear().
  EXPECT_EQ(Progress::totalStars().size(), entries + 5);
  EXPECT_EQ(Progress::TotalStars(0), 0) << "the extra entries are zero and the rest were rebuilt";
  for (int s = 1; s <= 5; ++s) {
    EXPECT_EQ(Progress::AvailableLevel(s), 1) << s;
    EXPECT_EQ(Progress::TotalStars(s), 0) << s;
  }
  EXPECT_EQ(Progress::LoadLevel(1, 1, "star1"), 0);
}

TEST_F(ProgressTest, OpenAllProgressOpensStageOneAndErasesItsStarsButNotTheTotals) {
  Progress::Init();
  Progress::SaveLevel(1, 2, true, {1, 1, 0}, 0, 0);
  Progress::SaveLevel(2, 1, true, {1, 0, 0}, 0, 0);

  Progress::OpenAllProgress();
  EXPECT_EQ(capture.Lines("Open all levels").size(), 1u);
  EXPECT_EQ(Progress::AvailableLevel(1), 98);
  EXPECT_EQ(Progress::LoadLevel(1, 98, "open"), 1);
  EXPECT_EQ(Progress::LoadLevel(1, 99, "open"), 0);
  // LoadLevel() reads the stored value, already erased, while TotalStars() answers from totals
  // worked out earlier. That is why this reads 0 and the total below still says 2.
  EXPECT_EQ(Progress::LoadLevel(1, 2, "star1"), 0);
  EXPECT_EQ(Progress::AvailableLevel(2), 2) << "only stage 1 is opened";
  EXPECT_EQ(Progress::TotalStars(1), 2) << "totals wait for the next save or start";

  // A save in one stage rebuilds the totals of the others too: stage 1 drops from 2 to 0, and the
  // overall sum is the single star of stage 2.
  Progress::SaveLevel(2, 2, true, {0, 0, 0}, 0, 0);
  EXPECT_EQ(Progress::TotalStars(1), 0);
  EXPECT_EQ(Progress::TotalStars(0), 1);
}

TEST_F(ProgressTest, CallerErrorsReadZeroAndLogInsteadOfLeavingTheData) {
  Progress::Init();
  Progress::SaveLevel(1, 1, true, {1, 1, 1}, 0, 0);
  // Stages 0 to 5 are valid, so -1 and 6 are the nearest values outside on either side. Each bad
  // call logs one line.
  for (int stage : {-1, 6, 100}) {
    EXPECT_EQ(Progress::TotalStars(stage), 0) << stage;
  }
  EXPECT_EQ(capture.Lines("PROGRESS:").size(), 3u);

  // A short star list saves what it has and never reads past its end.
  Progress::SaveLevel(1, 5, true, {1}, 0, 0);
  EXPECT_EQ(Progress::LoadLevel(1, 5, "star1"), 1);
  EXPECT_EQ(Progress::LoadLevel(1, 5, "star2"), 0);
  EXPECT_EQ(capture.Lines("PROGRESS:").size(), 4u);
}

// A damaged or hand-edited save: a star is earned only when its value is 1 (the level buttons show
// it that way), so the flower counts, the star doors and the world awards never count stray
// values; negative best scores count as 0 and huge ones add up without overflowing.
TEST_F(ProgressTest, DamagedValuesCountAsTheLevelButtonsShowThem) {
  struct Case {
    const char* name;
    int value;
  };
  const std::vector<Case> strays = {
      {"seven", 7}, {"negative", -5}, {"largest", std::numeric_limits<int>::max()},
      {"smallest", std::numeric_limits<int>::min()}};
  Progress::Init();
  Progress::SaveLevel(1, 1, true, {1, 1, 0}, 0, 0);
  // Each pass overwrites the same four keys, so the store holds one kind of stray value at a time.
  for (const Case& c : strays) {
    SCOPED_TRACE(c.name);
    Prefs::SetInt("stage_1_star1Level2", c.value);
    Prefs::SetInt("stage_1_star2Level2", c.value);
    Prefs::SetInt("stage_1_bestScoreLevel3", c.value);
    Prefs::SetInt("stage_1_bestScoreLevel4", c.value);
    // Writing through Prefs leaves the totals as they were; Init() rebuilds them from the stored
    // values.
    Progress::Init();
    // The two stars of level 1 are the only ones equal to 1, so the strays on level 2 leave the
    // count at 2.
    EXPECT_EQ(Progress::TotalStars(1), 2);
    EXPECT_EQ(Progress::TotalStars(0), 2);
    // Two largest values added as 32-bit integers would wrap round to -2, which this check would
    // catch.
    EXPECT_GE(Progress::TotalScore(), 0);
  }
  Prefs::SetInt("stage_1_bestScoreLevel3", std::numeric_limits<int>::max());
  Prefs::SetInt("stage_1_bestScoreLevel4", 0);
  // The second huge score sits in another stage, so the limit must hold for the sum across stages
  // as well as within one.
  Prefs::SetInt("stage_2_bestScoreLevel4", std::numeric_limits<int>::max());
  Progress::Init();
  EXPECT_EQ(Progress::TotalScore(), std::numeric_limits<int>::max());
}

TEST_F(ProgressTest, AwardsCountersAndPropertiesUseTheirKeys) {
  EXPECT_FALSE(Progress::GetAward(4));
  Progress::SetAward(4);
  EXPECT_TRUE(Progress::GetAward(4));
  EXPECT_EQ(Prefs::GetInt("award4"), 1);
  Prefs::SetInt("award5", 2);
  EXPECT_FALSE(Progress::GetAward(5)) << "only 1 means earned";

  // SetCounter() takes no value: each call adds one to the number stored under the counter's own
  // name.
  Progress::SetCounter("Follower");
  Progress::SetCounter("Follower");
  EXPECT_EQ(Progress::GetCounter("Follower"), 2);
  EXPECT_EQ(Prefs::GetInt("Follower"), 2);

  Progress::SetRated(true);
  EXPECT_EQ(Prefs::GetInt("rated"), 1);
  EXPECT_TRUE(Progress::Rated());
  Progress::SetRated(false);
  EXPECT_EQ(Prefs::GetInt("rated"), 0);
  Progress::SetRatedSkiped(7);
  EXPECT_EQ(Prefs::GetInt("rated_s"), 7);
  EXPECT_EQ(Progress::RatedSkiped(), 7);
  Progress::SetLang("ZH_CN");
  EXPECT_EQ(Prefs::GetString("lang"), "ZH_CN");
  EXPECT_EQ(Progress::Lang(), "ZH_CN");
}

}  // namespace
}  // namespace hs::test
