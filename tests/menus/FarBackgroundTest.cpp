// The shared far background on the real main scene: a level puts its own picture in view
// (-700 - 30 n for level n) and that picture shows the current world's art, also when a level
// number of another world showed it before.
#include "level/Background.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/menus/DialogGame.h"

#include <ostream>

namespace hs::test {
namespace {

struct Visit {
  int stage, level;
  const char* art;  ///< what the level's picture shows afterwards
};

struct FarCase {
  const char* what;
  std::vector<Visit> visits;
};
void PrintTo(const FarCase& c, std::ostream* os) { *os << c.what; }

class FarBackgroundTest : public DialogsTest, public ::testing::WithParamInterface<FarCase> {
 protected:
  void Enter(int stage, int level) {
    game.menus().mainMenu->Hide();
    if (game.menus().gameMenu) game.menus().gameMenu->Show();
    game.gm().currentStage = stage;
    game.gm().LoadLevel(level);
    game.Run(0.7);
  }
};

TEST_P(FarBackgroundTest, TheLevelsPictureShowsItsWorld) {
  game.StartUpWithoutConsentDialog();
  for (const Visit& v : GetParam().visits) {
    Enter(v.stage, v.level);
    ASSERT_TRUE(game.engine().scenes().IsLoaded("Level_" + std::to_string(v.stage) + "_" + std::to_string(v.level)));
    GameObject* far = game.engine().Find("Background");
    ASSERT_NE(far, nullptr);
    EXPECT_FLOAT_EQ(far->position().x, static_cast<float>(-700 - 30 * v.level)) << "the positions stay";
    GameObject* picture = game.engine().Find("Background/Level" + std::to_string(v.level));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetComponent<SpriteRenderer>()->sprite, v.art) << v.stage << "_" << v.level;
    EXPECT_EQ(game.engine().Find("Background/Menus")->GetComponent<SpriteRenderer>()->sprite, "backgrounds/menu.svg");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, FarBackgroundTest,
    ::testing::Values(FarCase{"world 1", {{1, 3, "backgrounds/world1.svg"}}},
                      FarCase{"world 2", {{2, 1, "backgrounds/world2.svg"}}},
                      // Level 1 of both worlds share one picture: it changes back with the world.
                      FarCase{"world 2 then world 1", {{2, 1, "backgrounds/world2.svg"}, {1, 1, "backgrounds/world1.svg"}}}),
    [](const auto& p) { return std::to_string(p.index); });

}  // namespace
}  // namespace hs::test
