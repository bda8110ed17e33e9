// The whole loop of play as the program runs it from the splash, driven by a replay that clicks
// by path and swipes: Play, win Level_1_1 with three flowers, Next, win Level_1_2. Both wins are
// logged and saved, and the save opens levels 2 and 3 in the real preference file.
#include "platform/storage/PrefStore.h"
#include "tests/menus/LevelMenusFixture.h"

#include <stdlib.h>

#include <filesystem>

namespace hs::test {
namespace {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hs-menus-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST(FullGameReplayTest, PlayWinNextWinSavesBothLevels) {
  TempFolder folder;
  const std::string replay = std::string(HS_TEST_FIXTURES) + "/menus/replays/Play_1_1_Next_1_2.json";
  {
    SqlitePrefStore store(folder.path());
    Prefs::Install(&store);
    FlowCapture capture;
    {
      MenuGame game(replay, /*fakeAds=*/false);
      game.engine().AddCommitHook([] { Prefs::Commit(); });
      game.engine().RunSeconds(13.0);
    }
    std::vector<std::pair<int, int>> wins;
    for (const auto& e : capture.recorder().OfKind("win")) wins.push_back({e["flowers"], e["super"] ? 1 : 0});
    EXPECT_EQ(wins, (std::vector<std::pair<int, int>>{{3, 0}, {3, 0}}));
    std::vector<std::string> saves;
    for (const auto& e : capture.recorder().OfKind("save"))
      saves.push_back(Cat(e["stage"].get<int>(), "_", e["level"].get<int>(), ":", e["stars"].get<int>()));
    EXPECT_EQ(saves, (std::vector<std::string>{"1_1:3", "1_2:3"}));
    EXPECT_EQ(capture.recorder().OfKind("win_menu").size(), 2u);
    Prefs::Install(nullptr);
  }
  // What `heartstrings prefs dump` reads: the file on disk.
  SqlitePrefStore reopened(folder.path());
  EXPECT_EQ(reopened.GetInt("stage_1_openLevel2"), 1);
  EXPECT_EQ(reopened.GetInt("stage_1_openLevel3"), 1);
  EXPECT_EQ(reopened.GetInt("stage_1_openLevel4"), 0);
  for (int level : {1, 2})
    for (const char* star : {"star1", "star2", "star3"})
      EXPECT_EQ(reopened.GetInt(Cat("stage_1_", star, "Level", level)), 1) << level << " " << star;
}

}  // namespace
}  // namespace hs::test
