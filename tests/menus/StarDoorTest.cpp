// The star doors on the real main scene (world 2's first level, and the last world's): closed
// below the game manager's number (the count "have/need" on it, its button to the second note,
// the level's play hidden), open from that number on, and decided once when the level starts.
#include "core/Progress.h"
#include "level/Door.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Text.h"
#include "tests/menus/DialogGame.h"

#include <algorithm>
#include <ostream>

namespace hs::test {
namespace {

/// Three-star wins of stage 1's levels 1, 2, ... until `stars` are held (the last one may earn
/// fewer), then `extra` stars in stage 2, which count too.
void HoldStars(int stars, int extra = 0) {
  for (int level = 1; stars > 0; ++level) {
    const int here = std::min(stars, 3);
    Progress::SaveLevel(1, level, true, {here > 0 ? 1 : 0, here > 1 ? 1 : 0, here > 2 ? 1 : 0}, 0, 0);
    stars -= here;
  }
  if (extra > 0) Progress::SaveLevel(2, 5, true, {1, extra > 1 ? 1 : 0, extra > 2 ? 1 : 0}, 0, 0);
}

class StarDoorTest : public DialogsTest {
 protected:
  /// The stars world 2's door needs, from the shipped game manager.
  int Need() {
    const auto& doors = game.gm().doors;
    return doors.size() > 1 ? doors[1] : -1;
  }
  /// Enters level 1 of stage 2 as its level button does.
  void EnterDoorLevel() {
    game.menus().mainMenu->Hide();
    if (game.menus().gameMenu) game.menus().gameMenu->Show();
    game.gm().currentStage = 2;
    game.gm().LoadLevel(1);
    game.Run(0.7);
    ASSERT_TRUE(game.engine().scenes().IsLoaded("Level_2_1"));
  }
  std::string Label() {
    GameObject* label = game.engine().Find("Door/Gate/Plate/Count");
    return label && label->GetComponent<Text>() ? label->GetComponent<Text>()->text : "(no label)";
  }
};

struct DoorCase {
  const char* what;
  int belowNeed;  ///< stars held in stage 1: need - belowNeed
  int stage2;     ///< stars held in stage 2 besides
  bool open;
};
void PrintTo(const DoorCase& c, std::ostream* os) { *os << c.what; }

class StarDoorStates : public StarDoorTest, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(StarDoorStates, ClosedBelowTheNumberOpenFromIt) {
  const DoorCase& c = GetParam();
  game.StartUpWithoutConsentDialog();
  const int need = Need();
  ASSERT_GT(need, 3) << "world 2's door needs stars";
  const int held = std::max(0, need - c.belowNeed);
  HoldStars(held, c.stage2);
  ASSERT_EQ(Progress::TotalStars(0), held + c.stage2);
  EnterDoorLevel();

  EXPECT_EQ(game.Shown("Door/Gate"), !c.open);
  EXPECT_EQ(game.Shown("Door/NoteButton"), !c.open);
  EXPECT_EQ(game.Shown("Door/NextLevel"), c.open);
  EXPECT_EQ(game.Shown("BlobBoy"), c.open) << "the level's play stands behind the door";
  EXPECT_EQ(game.engine().Find("Door")->GetComponent<Door>()->stars, held + c.stage2);
  if (!c.open) {
    EXPECT_EQ(Label(), std::to_string(held + c.stage2) + "/" + std::to_string(need));
  }
}

INSTANTIATE_TEST_SUITE_P(Stars, StarDoorStates,
                         ::testing::Values(DoorCase{"none", 1000, 0, false},
                                           DoorCase{"one short", 1, 0, false},
                                           DoorCase{"one short with a star of world 2", 2, 1, false},
                                           DoorCase{"exactly the number", 0, 0, true},
                                           DoorCase{"the number across two worlds", 2, 2, true},
                                           DoorCase{"more", -5, 0, true}),
                         [](const auto& p) { return std::to_string(p.index); });

// The last world's door asks for most of the stars of the four worlds before it: held across
// several stages, one short keeps it closed with the count on it, the number opens it.
struct LastDoorCase {
  const char* what;
  int belowNeed;
  bool open;
};
void PrintTo(const LastDoorCase& c, std::ostream* os) { *os << c.what; }
class LastStarDoor : public StarDoorTest, public ::testing::WithParamInterface<LastDoorCase> {};

TEST_P(LastStarDoor, OpensAtItsNumberOfStarsFromEveryWorld) {
  const LastDoorCase& c = GetParam();
  game.StartUpWithoutConsentDialog();
  const auto& doors = game.gm().doors;
  ASSERT_GT(doors.size(), 4u);
  const int need = doors[4];
  ASSERT_GT(need, 54) << "more stars than one world holds";
  ASSERT_LE(need, 4 * 54) << "the earlier worlds hold enough stars";
  int left = need - c.belowNeed;
  for (int stage = 1; stage <= 4 && left > 0; ++stage) {
    for (int level = 1; level <= 18 && left > 0; ++level) {
      const int here = std::min(left, 3);
      Progress::SaveLevel(stage, level, true, {1, here > 1 ? 1 : 0, here > 2 ? 1 : 0}, 0, 0);
      left -= here;
    }
  }
  ASSERT_EQ(Progress::TotalStars(0), need - c.belowNeed);
  game.menus().mainMenu->Hide();
  if (game.menus().gameMenu) game.menus().gameMenu->Show();
  game.gm().currentStage = 5;
  game.gm().LoadLevel(1);
  game.Run(0.7);
  ASSERT_TRUE(game.engine().scenes().IsLoaded("Level_5_1"));
  EXPECT_EQ(game.Shown("Door/Gate"), !c.open);
  EXPECT_EQ(game.Shown("Door/NextLevel"), c.open);
  EXPECT_EQ(game.Shown("BlobBoy"), c.open);
  if (!c.open) {
    EXPECT_EQ(Label(), std::to_string(need - c.belowNeed) + "/" + std::to_string(need));
  }
}

INSTANTIATE_TEST_SUITE_P(Stars, LastStarDoor,
                         ::testing::Values(LastDoorCase{"one short", 1, false}, LastDoorCase{"exactly the number", 0, true}),
                         [](const auto& p) { return std::to_string(p.index); });

TEST_F(StarDoorTest, TheClosedDoorsButtonOpensTheSecondNoteAndNothingPlays) {
  game.StartUpWithoutConsentDialog();
  HoldStars(4);
  EnterDoorLevel();
  ASSERT_TRUE(game.Shown("Door/NoteButton"));
  ASSERT_FALSE(game.menus().note2Menu->onScene);
  auto buttonSounds = [&] {
    int n = 0;
    for (const auto& e : capture.recorder().OfKind("sound")) n += e["clip"].get<std::string>().rfind("button_", 0) == 0;
    return n;
  };
  const int before = buttonSounds();
  ASSERT_TRUE(game.Click("Door/NoteButton"));
  game.Run(0.5);
  EXPECT_TRUE(game.menus().note2Menu->onScene);
  EXPECT_EQ(buttonSounds(), before + 1) << "the click sound first";
  // Left alone behind the closed door the level neither wins nor loses.
  game.menus().note2Menu->Hide();
  game.Run(12.0);
  EXPECT_EQ(Count("win"), 0);
  EXPECT_EQ(Count("lose"), 0);
  EXPECT_TRUE(game.engine().scenes().IsLoaded("Level_2_1"));
}

TEST_F(StarDoorTest, StarsEarnedLaterDoNotOpenTheDoorAlreadyShown) {
  game.StartUpWithoutConsentDialog();
  HoldStars(Need() - 1);
  EnterDoorLevel();
  ASSERT_TRUE(game.Shown("Door/Gate"));
  Progress::SaveLevel(2, 9, true, {1, 1, 1}, 0, 0);
  ASSERT_GE(Progress::TotalStars(0), Need());
  game.Run(1.0);
  EXPECT_TRUE(game.Shown("Door/Gate"));
  EXPECT_FALSE(game.Shown("Door/NextLevel"));
}

// The far background behind a level shows that level's world, not world 1's meadow.
TEST_F(StarDoorTest, TheLevelBehindTheDoorStandsInItsWorldsPicture) {
  game.StartUpWithoutConsentDialog();
  EnterDoorLevel();
  GameObject* picture = game.engine().Find("Background/Level1");
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(picture->GetComponent<SpriteRenderer>(), nullptr);
  EXPECT_EQ(picture->GetComponent<SpriteRenderer>()->sprite, "backgrounds/world2.svg");
  EXPECT_EQ(game.engine().Find("Background/Tree")->GetComponent<SpriteRenderer>()->sprite,
            "backgrounds/menu.svg")
      << "only the level pictures change";
}

}  // namespace
}  // namespace hs::test
