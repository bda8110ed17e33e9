// The star door in front of every later world, on the real main scene: each world's first level
// names its own entry of the game manager's `doors` table (a door copied from another world would
// open at that world's number), the number is one the flowers of the earlier worlds can reach, and
// the door opens at exactly that number.
#include "core/GameManager.h"
#include "core/Progress.h"
#include "level/Door.h"
#include "platform/engine/SceneLoader.h"
#include "platform/ui/Text.h"
#include "tests/menus/DialogGame.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

namespace hs::test {
namespace {

constexpr int kLevelsPerWorld = 18;

/// Three-star wins of the earlier worlds' levels, in order, until `stars` are held.
void HoldStarsBefore(int world, int stars) {
  for (int stage = 1; stage < world && stars > 0; ++stage) {
    for (int level = 1; level <= kLevelsPerWorld && stars > 0; ++level) {
      const int here = std::min(stars, 3);
      Progress::SaveLevel(stage, level, true, {1, here > 1 ? 1 : 0, here > 2 ? 1 : 0}, 0, 0);
      stars -= here;
    }
  }
}

struct WorldDoorCase {
  int world;
  bool enough;  ///< hold exactly the door's number (else one star fewer)
};
void PrintTo(const WorldDoorCase& c, std::ostream* os) {
  *os << "world " << c.world << (c.enough ? ", exactly the number" : ", one star short");
}

class WorldDoorsTest : public DialogsTest, public ::testing::WithParamInterface<WorldDoorCase> {
 protected:
  bool Ships(int world) {
    std::error_code ec;
    return std::filesystem::exists(
        SceneLoader::ScenePath(game.engine(), GameManager::LevelSceneName(world, 1)), ec);
  }
};

TEST_P(WorldDoorsTest, TheFirstLevelStandsBehindItsWorldsOwnReachableDoor) {
  const WorldDoorCase& c = GetParam();
  game.StartUpWithoutConsentDialog();
  if (!Ships(c.world)) GTEST_SKIP() << "world " << c.world << " has no levels yet";
  const auto& doors = game.gm().doors;
  ASSERT_GE(static_cast<int>(doors.size()), c.world) << "the doors table lacks world " << c.world;
  const int need = doors[static_cast<size_t>(c.world - 1)];
  ASSERT_GT(need, 0);
  ASSERT_LE(need, 3 * kLevelsPerWorld * (c.world - 1)) << "more stars than the earlier worlds hold";
  const int held = c.enough ? need : need - 1;
  HoldStarsBefore(c.world, held);
  ASSERT_EQ(Progress::TotalStars(0), held);

  game.menus().mainMenu->Hide();
  if (game.menus().gameMenu) game.menus().gameMenu->Show();
  game.gm().currentStage = c.world;
  game.gm().LoadLevel(1);
  game.Run(0.7);
  const std::string scene = GameManager::LevelSceneName(c.world, 1);
  ASSERT_TRUE(game.engine().scenes().IsLoaded(scene));
  GameObject* door = game.engine().Find("Door");
  ASSERT_NE(door, nullptr) << scene << " has no star door";
  ASSERT_NE(door->GetComponent<Door>(), nullptr);
  EXPECT_EQ(door->GetComponent<Door>()->door, c.world - 1) << scene << " names another world's door";

  EXPECT_EQ(game.Shown("Door/Gate"), !c.enough);
  EXPECT_EQ(game.Shown("Door/NextLevel"), c.enough);
  EXPECT_EQ(game.Shown("BlobBoy"), c.enough) << "the level's play stands behind the door";
  if (!c.enough) {
    GameObject* label = game.engine().Find("Door/Gate/Plate/Count");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->GetComponent<Text>(), nullptr);
    EXPECT_EQ(label->GetComponent<Text>()->text, std::to_string(held) + "/" + std::to_string(need));
  }
}

INSTANTIATE_TEST_SUITE_P(Worlds, WorldDoorsTest,
                         ::testing::Values(WorldDoorCase{2, false}, WorldDoorCase{2, true}, WorldDoorCase{3, false},
                                           WorldDoorCase{3, true}, WorldDoorCase{4, false}, WorldDoorCase{4, true},
                                           WorldDoorCase{5, false}, WorldDoorCase{5, true}),
                         [](const auto& p) {
                           return "World" + std::to_string(p.param.world) + (p.param.enough ? "Open" : "Closed");
                         });

}  // namespace
}  // namespace hs::test
