// The flower tree and the story notes on the real main scene: flowers opened by the super-flower
// count, the third note on the first visit, the back button, and a note's way from a level to the
// tree.
#include "menus/TreeFlower.h"
#include "menus/TreeMenu.h"
#include "platform/engine/Scene.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/Text.h"
#include "tests/menus/DialogGame.h"

#include <ostream>

namespace hs::test {
namespace {

// Drives the tree menu on a running game: the menu is shown, simulated time passes, and scene
// objects, menu flags and saved preferences are then inspected. The bloom cases write their
// super-flower preferences before start-up and expect the number of saved flowers, not their level
// numbers, to decide what is open. The other menu tests follow one visit into the next, so
// preferences saved by the first visit change what the second one shows. The number parser is
// tested by itself, without a game.
struct BloomCase {
  const char* what;
  std::vector<int> collected;  ///< level numbers whose super flower was collected
  int open;                    ///< tree flowers 1 … open are open, the rest closed
};
void PrintTo(const BloomCase& c, std::ostream* os) { *os << c.what; }

class TreeBloomTest : public DialogsTest, public ::testing::WithParamInterface<BloomCase> {};

TEST_P(TreeBloomTest, FlowersOpenUpToTheSuperFlowerCount) {
  for (int n : GetParam().collected) Prefs::SetInt("superFlower_" + std::to_string(n), 1);
  // Level 4 is in none of the case lists. If any nonzero value counted, the first three cases
  // would open one flower too many.
  Prefs::SetInt("superFlower_4", 2);  // only 1 counts as collected
  game.StartUpWithoutConsentDialog();
  game.menus().treeMenu->Show();
  game.Run(0.5);
  ASSERT_TRUE(game.engine().scenes().IsLoaded("Tree"));
  // The flower object itself is shown either way; only its Blossom and Leaves depend on the count.
  // With levels 2, 5 and 17 collected, flowers 1 to 3 are open, not flowers 2, 5 and 17.
  for (int i = 1; i <= 18; ++i) {
    const std::string flower = "Tree/Flower" + std::to_string(i);
    const bool open = i <= GetParam().open;
    EXPECT_TRUE(game.Shown(flower)) << flower;
    EXPECT_EQ(game.Shown(flower + "/Blossom"), open) << flower;
    EXPECT_EQ(game.Shown(flower + "/Leaves"), open) << flower;
    EXPECT_FALSE(game.Shown(flower + "/Hidden")) << flower;
    EXPECT_FALSE(game.Shown(flower + "/Hearts")) << flower;
  }
  GameObject* counter = game.engine().Find("Canvas/TreeMenu/Counters/SuperCount");
  ASSERT_NE(counter, nullptr);
  // The text is compared with the live count, not with `open`, because the two can differ: the
  // last case saves twenty super flowers while only eighteen can open.
  EXPECT_EQ(counter->GetComponent<Text>()->text, std::to_string(TreeFlower::GetCountFlowers()));
}

// In the third case levels 1 to 3, 5 to 16, 30 and 90 make 3 + 12 + 2 = 17. The tests are named by
// index because `what` contains spaces, which GoogleTest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(
    Counts, TreeBloomTest,
    ::testing::Values(BloomCase{"none", {}, 0}, BloomCase{"three", {2, 5, 17}, 3},
                      // Counting stops at level 90: the one under 91 does not open flower 18.
                      BloomCase{"seventeen and one past the count", {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 30, 90, 91}, 17},
                      BloomCase{"more than the tree holds", {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 40}, 18}),
    [](const auto& param) { return std::to_string(param.index); });

// All digits of the name are joined into one number, so the 1 and the 2 of "F1ower (2)" give 12. A
// name without digits and a number too large for an int both yield 0, and the two log lines
// expected at the end match these two names.
TEST(TreeFlowerNumber, DigitsAnywhereInTheNameInOrder) {
  ScopedPrefs prefs;
  FlowCapture capture;
  std::string digits;
  EXPECT_EQ(TreeFlower::NumberFromName("Flower12", &digits), 12);
  EXPECT_EQ(digits, "12");
  EXPECT_EQ(TreeFlower::NumberFromName("F1ower (2)"), 12);
  EXPECT_EQ(TreeFlower::NumberFromName("Flower"), 0);
  EXPECT_EQ(TreeFlower::NumberFromName("Flower12345678901"), 0);
  EXPECT_EQ(capture.Lines("TREE:").size(), 2u);
}

TEST_F(DialogsTest, TheThirdNoteOpensOnTheFirstVisitOnlyAndOnItsButton) {
  game.StartUpWithoutConsentDialog();
  Menu& tree = *game.menus().treeMenu;
  Menu& note3 = *game.menus().note3Menu;
  tree.Show();
  game.Run(0.5);
  EXPECT_TRUE(note3.onScene);
  EXPECT_EQ(Prefs::GetInt("note3"), 1);
  // Both menus are closed before the second visit, so that a note found open later could only have
  // been opened by that visit.
  note3.Hide();
  tree.Hide();
  game.Run(0.3);
  EXPECT_FALSE(game.engine().scenes().IsLoaded("Tree"));

  // By now the preference `note3` is 1, and it has to keep the note closed this time. Only the
  // click below may open it.
  tree.Show();
  game.Run(0.5);
  EXPECT_FALSE(note3.onScene) << "the second visit opens no note by itself";
  ASSERT_TRUE(game.Click("Canvas/TreeMenu/Note"));
  EXPECT_TRUE(note3.onScene);
  EXPECT_FALSE(game.Shown("Canvas/Note3/ToTree")) << "the tree's own note leads nowhere else";
}

TEST_F(DialogsTest, TheBackButtonRemembersTheHintAndGoesBackWithStageOne) {
  game.StartUpWithoutConsentDialog();
  Menu& tree = *game.menus().treeMenu;
  tree.Show();
  game.Run(0.5);
  // On a fresh save the first visit opens the third note, so it is closed before the tree's own
  // buttons are used.
  game.menus().note3Menu->Hide();
  EXPECT_TRUE(game.Shown("Canvas/TreeMenu/Hint"));
  // Any stage but 1 will do here: the check for stage 1 after the click would otherwise pass
  // without a reset.
  game.gm().currentStage = 3;
  ASSERT_TRUE(game.Click("Canvas/TreeMenu/Back"));
  EXPECT_EQ(Prefs::GetInt("hintTreeMenu"), 1);
  game.SettleTransition();
  EXPECT_FALSE(tree.onScene);
  EXPECT_EQ(game.gm().currentStage, 1);
  EXPECT_FALSE(game.engine().scenes().IsLoaded("Tree"));
  // The stage menu may be absent from the registry; the way back then ends at the main menu.
  Menu* back = game.menus().stageMenu ? game.menus().stageMenu.get() : game.menus().mainMenu.get();
  EXPECT_TRUE(back->onScene);

  // The second visit reads the `hintTreeMenu` value saved by the back button, so the hint stays
  // away.
  tree.Show();
  game.Run(0.5);
  EXPECT_FALSE(game.Shown("Canvas/TreeMenu/Hint"));
}

TEST_F(DialogsTest, ANotesTreeButtonInALevelLeavesItForTheTree) {
  game.StartUpWithoutConsentDialog();
  game.EnterLevel();
  Menu& note = *game.menus().note2Menu;
  note.Show();
  game.Run(0.4);
  // Cleared after the note is shown, so the single start of the menu music counted below belongs
  // to the click.
  capture.recorder().Clear();
  ASSERT_TRUE(game.Click("Canvas/Note2/ToTree"));
  game.SettleTransition();
  EXPECT_FALSE(game.engine().scenes().IsLoaded("Level_1_1"));
  EXPECT_FALSE(game.gm().inLevel);
  EXPECT_EQ(Count("music", "clip", "menuMusic"), 1);
  // The game and win menus are optional in the registry, so each is checked only when it is there.
  if (game.menus().gameMenu) {
    EXPECT_FALSE(game.menus().gameMenu->onScene);
  }
  if (game.menus().winMenu) {
    EXPECT_FALSE(game.menus().winMenu->onScene);
  }
  EXPECT_TRUE(game.menus().treeMenu->onScene);
  EXPECT_TRUE(game.engine().scenes().IsLoaded("Tree"));
  EXPECT_FALSE(note.onScene);
  EXPECT_EQ(game.shutter().state(), Shutter::State::Open) << "the tree's scene opens the shutter";
}

}  // namespace
}  // namespace hs::test
