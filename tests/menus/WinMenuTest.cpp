// The win menu on the real main scene with the ad fake: the reveal of stars and super flower, the
// extra star for a watched video, what a win records and reports and in which order, the review
// request, and where its buttons and keys lead.
#include "core/GameManager.h"
#include "core/Progress.h"
#include "level/Universe.h"
#include "menus/SwipeMenu.h"
#include "menus/WinMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/storage/PrefStore.h"
#include "services/AttributionClient.h"
#include "services/FirebaseManager.h"
#include "tests/menus/LevelMenusFixture.h"

#include <ostream>

namespace hs::test {
namespace {

using Names = std::vector<std::string>;

// Plays levels to a win and checks what the win panel reveals, what is saved and which events are
// recorded in which order. A typical test prepares saved progress, enters a level, wins it with a
// given number of stars, lets the reveal run and then clicks a button and waits for the transition
// to settle. The recorder holds events since its last clearing, so the place of that call decides
// what a count covers. Parameterized suites vary the level for the review request and the Next
// button, and a last suite compares the awards opened by a single win.
class WinMenuTest : public LevelMenusTest {
 protected:
  // The registry slot must hold a WinMenu: the cast gives null for any other menu type, and the
  // result is dereferenced at once.
  WinMenu& win() { return *dynamic_cast<WinMenu*>(game.menus().winMenu.get()); }
  /// Lets the panel's appearance animation reveal everything it will.
  void Reveal() { game.engine().RunSeconds(2.2); }
  // A plate is full when its "Full" child is shown; an unearned plate can be visible without it.
  bool PlateFull(const char* plate) { return game.Shown(std::string("Canvas/WinMenu/Panel/") + plate + "/Full"); }
  bool OfferShown() { return game.Shown("Canvas/WinMenu/Panel/OneMoreStar"); }
  // Only sounds on channel "Third" count, so the same clip on another channel does not disturb the
  // number. The count runs from the last clearing of the recorder.
  int StarSounds(const char* clip) {
    int n = 0;
    for (const auto& e : capture.recorder().OfKind("sound"))
      if (e["clip"] == clip && e["channel"] == "Third") ++n;
    return n;
  }
  // Reads the saved progress, not the running level, so it shows what would still be there on the
  // next visit.
  std::vector<int> SavedStars(int stage, int level) {
    return {Progress::LoadLevel(stage, level, "star1"), Progress::LoadLevel(stage, level, "star2"),
            Progress::LoadLevel(stage, level, "star3")};
  }
  /// Opens levels 2 … `upTo` of stage 1, as earlier wins would have.
  void OpenUpTo(int upTo) {
    // Winning a level opens the one after it, so the loop stops one short: OpenUpTo(7) saves
    // levels 1 to 6, and the win of level 6 opens level 7. Each gets a single star.
    for (int l = 1; l < upTo; ++l) Progress::SaveLevel(1, l, true, {1, 0, 0}, 0, 0);
  }
};

TEST_F(WinMenuTest, ThreeStarsAndTheSuperFlowerRevealAllFourWithoutAnOffer) {
  game.Enter(1, 1);
  // A video is ready on purpose: the missing offer can then only be due to the three stars.
  game.SetVideoReady(true);
  capture.recorder().Clear();
  // The first flag gives the level a super flower, the second says it was collected. With both
  // left out, as in the next test, the panel hides that plate altogether.
  game.Win(3, true, true);
  EXPECT_FALSE(game.menus().gameMenu->onScene) << "the win menu replaces the in-level menu";
  Reveal();
  // The super flower is reported as the fourth star, after the three ordinary ones. It has its own
  // clip, which is why three "star" sounds and one "super_star" are expected.
  EXPECT_EQ(Trail({"star_shown"}), (Names{"star_shown:1", "star_shown:2", "star_shown:3", "star_shown:4"}));
  EXPECT_EQ(StarSounds("star"), 3);
  EXPECT_EQ(StarSounds("super_star"), 1);
  for (const char* plate : {"Star1", "Star2", "Star3", "SuperStar"}) EXPECT_TRUE(PlateFull(plate)) << plate;
  EXPECT_TRUE(game.Shown("Canvas/WinMenu/Panel/SuperFlowerFrame"));
  EXPECT_FALSE(OfferShown()) << "no extra star is offered with three";
  EXPECT_EQ(Prefs::GetInt("superFlower_1"), 1);
  EXPECT_EQ(SavedStars(1, 1), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(Progress::LoadLevel(1, 2, "open"), 1);
  EXPECT_TRUE(game.Shown("Canvas/WinMenu/Panel/Tree")) << "the main scene has a tree screen: its button shows";
  const auto menu = capture.recorder().OfKind("win_menu");
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0]["stars"], 3);
  EXPECT_EQ(menu[0]["super"], true);
}

TEST_F(WinMenuTest, UnearnedPlatesStayEmptyAndALevelWithoutSuperFlowerHidesItsPlate) {
  game.Enter(1, 1);
  game.Win(1);
  Reveal();
  EXPECT_EQ(Trail({"star_shown"}), (Names{"star_shown:1"}));
  EXPECT_TRUE(PlateFull("Star1"));
  EXPECT_FALSE(PlateFull("Star2"));
  EXPECT_FALSE(PlateFull("Star3"));
  EXPECT_FALSE(game.Shown("Canvas/WinMenu/Panel/SuperStar"));
  EXPECT_FALSE(game.Shown("Canvas/WinMenu/Panel/SuperFlowerFrame"));
  EXPECT_EQ(Prefs::GetInt("superFlower_1"), 0);
}

TEST_F(WinMenuTest, AWatchedVideoGrantsOneMoreStarRevealsAndSavesIt) {
  game.Enter(1, 1);
  game.Win(1);
  Reveal();
  EXPECT_FALSE(OfferShown()) << "no video loaded yet";
  game.SetVideoReady(true);
  // One frame is enough: the open panel notices a newly loaded video by itself, without being
  // shown again.
  game.engine().Tick();
  EXPECT_TRUE(OfferShown()) << "the offer comes as soon as a video is ready";

  capture.recorder().Clear();
  ASSERT_TRUE(game.Click("Canvas/WinMenu/Panel/OneMoreStar"));
  ASSERT_EQ(game.ads()->shows.size(), 1u);
  game.ads()->adReady = false;  // the library hands the loaded video out
  game.ads()->FireDisplayed();
  game.engine().RunFrames(2);
  EXPECT_FALSE(OfferShown()) << "no offer while no video is ready";
  // The star is counted and saved when the reward arrives, while the ad is still on screen. The
  // checks before FireHidden hold this down, so a star does not depend on the ad being closed
  // properly.
  game.ads()->FireReward();
  EXPECT_EQ(game.level()->countOfStars, 2);
  EXPECT_EQ(SavedStars(1, 1), (std::vector<int>{1, 1, 0}));
  game.ads()->FireHidden();
  // Leaves time for the plate to fill once the ad is gone.
  game.engine().RunSeconds(0.6);
  EXPECT_TRUE(PlateFull("Star2")) << "the next empty plate fills";
  EXPECT_FALSE(PlateFull("Star3"));
  // The trail keeps the recorded order: the new star is reported first and the save follows. Only
  // star 2 appears because the recorder was cleared after the reveal of star 1.
  EXPECT_EQ(Trail({"star_shown", "save"}), (Names{"star_shown:2", "save:extra_star"}));
  EXPECT_EQ(StarSounds("star"), 1);
  EXPECT_FALSE(OfferShown());
  game.SetVideoReady(true);
  game.engine().Tick();
  EXPECT_TRUE(OfferShown()) << "with two stars the offer comes back with the next video";
}

TEST_F(WinMenuTest, AStarRewardAtThreeStarsOnlySavesAgain) {
  Progress::SaveLevel(1, 1, true, {1, 1, 1}, 0, 0);
  game.Enter(1, 1);
  game.Win(3);
  capture.recorder().Clear();
  // Called directly because with three stars there is no offer to click. The star count must stop
  // at 3, yet the save still happens.
  win().GetOneMoreStar();
  EXPECT_EQ(game.level()->countOfStars, 3);
  EXPECT_EQ(Trail({"star_shown", "save"}), (Names{"save:extra_star"}));
  EXPECT_EQ(SavedStars(1, 1), (std::vector<int>{1, 1, 1}));
}

/// Registers a plain menu on a new object under the canvas in the given registry slot, as the tree
/// and note screens will be.
Menu* StandIn(MenuGame& game, Ref<Menu> MenuManager::*slot, const char* name) {
  // The pointer to member lets one helper fill either the tree slot or the note slot. Whatever the
  // slot held before is replaced, so the test watches a bare menu.
  GameObject* o = game.engine().CreateObject(name);
  o->SetParent(game.engine().Find("Canvas"));
  Menu* menu = o->AddComponent<Menu>();
  // Starts off scene, so that `onScene` turning true later proves the win menu opened it.
  menu->Hide();
  game.menus().*slot = menu;
  return menu;
}

TEST_F(WinMenuTest, TheTreeButtonAppearsWithATreeScreenAndLeavesTheLevelForIt) {
  Menu* tree = StandIn(game, &MenuManager::treeMenu, "TreeMenu");
  game.Enter(1, 2);
  // A nonzero value makes a reset visible: if leaving for the tree cleared the count, the last
  // check would not find 2.
  game.gm().countOfRestarts = 2;
  game.Win(3);
  Reveal();
  EXPECT_TRUE(game.Shown("Canvas/WinMenu/Panel/Tree"));
  capture.recorder().Clear();
  ASSERT_TRUE(game.Click("Canvas/WinMenu/Panel/Tree"));
  game.engine().RunSeconds(1.0);
  EXPECT_TRUE(tree->onScene);
  EXPECT_FALSE(game.menus().winMenu->onScene);
  EXPECT_FALSE(game.menus().gameMenu->onScene);
  EXPECT_FALSE(game.engine().scenes().IsLoaded("Level_1_2"));
  EXPECT_FALSE(game.gm().inLevel);
  EXPECT_EQ(game.gm().countOfRestarts, 2) << "the tree path keeps the restart count";
  EXPECT_EQ(Count("music", "clip", "menuMusic"), 1);
}

TEST_F(WinMenuTest, TheFirstNoteOpensOnceAfterTheFirstSuperFlower) {
  Menu* note = StandIn(game, &MenuManager::noteMenu, "NoteMenu");
  game.Enter(1, 1);
  // The level has a super flower here but it is not collected, so three stars alone must not open
  // the note.
  game.Win(3, true, false);
  Reveal();
  EXPECT_FALSE(note->onScene) << "no super flower owned yet";
  EXPECT_EQ(Prefs::GetInt("NoteShowed"), 0);

  ASSERT_TRUE(game.Click("Canvas/WinMenu/Panel/Restart"));
  game.SettleTransition();
  // The same level is won again, now with its super flower. The note opens in this very win, so
  // the flower has to be counted before the decision about the note is made.
  game.Win(3, true, true);
  Reveal();
  EXPECT_TRUE(note->onScene) << "the super flower of this very level counts";
  EXPECT_EQ(Prefs::GetInt("NoteShowed"), 1);

  note->Hide();
  ASSERT_TRUE(game.Click("Canvas/WinMenu/Panel/Restart"));
  game.SettleTransition();
  // The conditions equal those of the second win; only the saved `NoteShowed` value of 1 is
  // different, and it keeps the note closed.
  game.Win(3, true, true);
  Reveal();
  EXPECT_FALSE(note->onScene) << "once only";
}

TEST_F(WinMenuTest, FirstWinOfLevel7EndsTheTutorialBeforeTheSave) {
  OpenUpTo(7);
  game.Enter(1, 7);
  capture.recorder().Clear();
  game.Win(2);
  const std::string first = AttributionClient::instance->tokens().LevelToken(1, 7, true);
  // An empty token would make the comparison below say nothing about which token was sent.
  ASSERT_FALSE(first.empty());
  // Whether a win is the first depends on saved progress: the replay test gets another token once
  // its level is saved. The reports therefore come before the save, and "save:win" closes the
  // trail.
  EXPECT_EQ(Trail({"analytics", "attribution", "save"}),
            (Names{"analytics:Level_1_7_Finish", "attribution:tutorial_finish", "analytics:tutorial_complete",
                   "attribution:level_completed", "save:win"}));
  const auto tokens = capture.recorder().OfKind("attribution");
  ASSERT_EQ(tokens.size(), 2u);
  // Two attribution events are sent; the first is the end of the tutorial, so the level's own
  // token is at index 1.
  EXPECT_EQ(tokens[1]["token"], first);
  EXPECT_EQ(Progress::LoadLevel(1, 8, "open"), 1);
}

TEST_F(WinMenuTest, AReplayOfAWonLevelSendsTheRepeatTokenAndKeepsEarlierStars) {
  // This already saves level 1 as won with one star; the next save raises it to three. The win
  // with one star must then leave all three in place.
  OpenUpTo(3);
  Progress::SaveLevel(1, 1, true, {1, 1, 1}, 0, 0);
  game.Enter(1, 1);
  capture.recorder().Clear();
  game.Win(1);
  const auto tokens = capture.recorder().OfKind("attribution");
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0]["token"], AttributionClient::instance->tokens().LevelToken(1, 1, false));
  // Makes sure the two tokens differ, since equal ones would let the check above pass for a first
  // win as well.
  EXPECT_NE(tokens[0]["token"], AttributionClient::instance->tokens().LevelToken(1, 1, true));
  EXPECT_EQ(SavedStars(1, 1), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(Count("analytics", "event", "tutorial_complete"), 0);
}

struct ReviewCase {
  int level;
  bool debug;
  bool asked;
};
void PrintTo(const ReviewCase& c, std::ostream* os) {
  *os << "level " << c.level << (c.debug ? " in debug mode" : "") << (c.asked ? ": asked" : ": not asked");
}

class WinReviewTest : public WinMenuTest, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(WinReviewTest, AsksForAReviewTwoSecondsAfterWinsFrom15On) {
  const ReviewCase c = GetParam();
  if (c.debug) Prefs::SetInt("debug", 1);
  game.Enter(1, c.level);
  capture.recorder().Clear();
  game.Win(3);
  // The two runs surround the delay: at 1.9 seconds nothing may have been asked, at 2.1 seconds
  // the request must be there if the case expects it.
  game.engine().RunSeconds(1.9);
  EXPECT_EQ(Count("review_request"), 0) << "not before two seconds";
  game.engine().RunSeconds(0.2);
  EXPECT_EQ(Count("review_request"), c.asked ? 1 : 0);
}

// Levels 14 and 15 lie on either side of the threshold. Level 15 appears twice to show that debug
// mode alone suppresses the request, and 18 is the last level of a world.
INSTANTIATE_TEST_SUITE_P(Levels, WinReviewTest,
                         ::testing::Values(ReviewCase{14, false, false}, ReviewCase{15, false, true},
                                           ReviewCase{15, true, false}, ReviewCase{18, false, true}));

struct NextCase {
  int level;
  int firstTimeAdsInLevel;
  bool curtain;
};
void PrintTo(const NextCase& c, std::ostream* os) {
  *os << "next on level " << c.level << " with firstTimeAdsInLevel " << c.firstTimeAdsInLevel
      << (c.curtain ? ": through the relay" : ": straight on");
}

class WinNextTest : public WinMenuTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(WinNextTest, EarlyLevelsGoOnWithoutTheWaitingCurtain) {
  const NextCase c = GetParam();
  // Set before Next is pressed, since this number decides which way the button goes.
  FirebaseManager::instance->firstTimeAdsInLevel = c.firstTimeAdsInLevel;
  game.Enter(1, c.level);
  game.Win(3);
  Reveal();
  capture.recorder().Clear();
  ASSERT_TRUE(game.Click("Canvas/WinMenu/Panel/Next"));
  game.SettleTransition();
  // The interstitial and the half shutter belong together: a case has one of each or neither. Both
  // ways must end in the next level with the shutter open.
  EXPECT_EQ(Count("interstitial"), c.curtain ? 1 : 0);
  EXPECT_EQ(Count("menu_shown", "menu", "HalfShutter"), c.curtain ? 1 : 0);
  EXPECT_TRUE(game.engine().scenes().IsLoaded(GameManager::LevelSceneName(1, c.level + 1)));
  EXPECT_EQ(game.gm().currentLevel, c.level + 1);
  EXPECT_FALSE(game.menus().winMenu->onScene);
  EXPECT_TRUE(game.menus().gameMenu->onScene);
  EXPECT_EQ(game.shutter().state(), Shutter::State::Open);
}

// The relay begins at the level given by `firstTimeAdsInLevel`. Level 2 is below 3 and goes
// straight on, level 3 is not below 3 and takes the relay, and with 0 even level 2 takes it.
INSTANTIATE_TEST_SUITE_P(Next, WinNextTest,
                         ::testing::Values(NextCase{2, 3, false}, NextCase{3, 3, true}, NextCase{2, 0, true}));

TEST_F(WinMenuTest, PressingNextAgainWhileTheCurtainClosesMovesOnOnce) {
  game.Enter(1, 1);
  game.Win(3);
  Reveal();
  capture.recorder().Clear();
  ASSERT_TRUE(game.Click("Canvas/WinMenu/Panel/Next"));
  game.engine().Tick();
  // The result of the click is not checked, because the button may or may not still accept it.
  // What matters is that neither input advances the game a second time.
  game.Click("Canvas/WinMenu/Panel/Next");  // a second click, and the key, as the curtain comes down
  game.Press("Return");
  game.SettleTransition();
  // The extra second gives a wrongly queued second move time to show itself as level 3 or as
  // another closing of the shutter.
  game.engine().RunSeconds(1.0);
  EXPECT_EQ(game.gm().currentLevel, 2);
  EXPECT_TRUE(game.engine().scenes().IsLoaded("Level_1_2"));
  EXPECT_FALSE(game.engine().scenes().IsLoaded("Level_1_3"));
  EXPECT_EQ(Count("shutter", "state", "closed"), 1);
}

TEST_F(WinMenuTest, EnterIsNextAndRIsRestart) {
  game.Enter(1, 1);
  game.Win(3);
  // Pressed without waiting for the reveal, so the key has to work while the panel is still
  // appearing.
  game.Press("Return");
  game.SettleTransition();
  EXPECT_EQ(game.gm().currentLevel, 2);
  EXPECT_TRUE(game.engine().scenes().IsLoaded("Level_1_2"));

  game.Win(2);
  capture.recorder().Clear();
  // Restart stays on level 2 and raises the restart count from 0 to 1, while Next before it left
  // the count at 0.
  game.Press("R");
  game.SettleTransition();
  EXPECT_EQ(game.gm().currentLevel, 2);
  EXPECT_EQ(game.gm().countOfRestarts, 1);
  EXPECT_EQ(Trail({"interstitial"}), (Names{"interstitial:Restart"}));
  EXPECT_FALSE(game.menus().winMenu->onScene);
}

TEST_F(WinMenuTest, TheLastLevelAndTheExitLeadToTheMapWithTheShutterOpen) {
  // Both rounds use the same game, so the second starts from the map where the first ended. Worlds
  // are counted from zero in `curToggle`: Exit from level 3 stays at 0, and Next on level 18 moves
  // on to 1.
  struct Case {
    const char* button;
    int level;
  };
  // Level 18 is played on Level_1_1's scene, which its exit (for "Level_1_18") leaves loaded.
  for (const Case c : {Case{"Exit", 3}, Case{"Next", 18}}) {
    SCOPED_TRACE(c.button);
    game.Enter(1, c.level);
    game.Win(3);
    Reveal();
    ASSERT_TRUE(game.Click(std::string("Canvas/WinMenu/Panel/") + c.button));
    game.SettleTransition();
    game.engine().RunSeconds(2.0);
    EXPECT_TRUE(game.menus().stageMenu->onScene);
    // After the last level of a stage the map moves on to the next world.
    EXPECT_EQ(game.menus().stageMenu->GetComponent<SwipeMenu>()->curToggle, c.level == 18 ? 1 : 0);
    EXPECT_FALSE(game.menus().winMenu->onScene);
    EXPECT_FALSE(game.menus().gameMenu->onScene);
    EXPECT_FALSE(game.gm().inLevel);
    if (c.level == 3) {
      EXPECT_FALSE(game.engine().scenes().IsLoaded("Level_1_3"));
    }
    EXPECT_EQ(game.shutter().state(), Shutter::State::Open) << "never left behind a closed curtain";
  }
}

}  // namespace
}  // namespace hs::test

namespace hs::test {
namespace {

// What one win earns: the awards it opens, from a fresh save prepared as the case says.
struct WinAwardCase {
  // The defaults describe the plainest win: level 1, one star, no super flower, no restarts and no
  // cut. Each case departs from them only where its award needs it.
  const char* what;
  int level = 1;
  int stars = 1;
  bool super = false;
  int restarts = 0;
  double cutBeforeWin = -1.0;  // seconds from the first cut to the win; < 0: no cut
  bool earlierLevelsFull = false;
  int otherSuperFlowers = 0;   // super flowers of other level numbers already on the tree
  // Compared as a whole list, so the order in which the awards open matters too, and an award too
  // many fails just like a missing one.
  std::vector<std::string> opened;
};
void PrintTo(const WinAwardCase& c, std::ostream* os) { *os << c.what; }

class WinAwardsTest : public LevelMenusTest, public ::testing::WithParamInterface<WinAwardCase> {};

TEST_P(WinAwardsTest, AWinOpensTheAwardsItEarns) {
  const WinAwardCase& c = GetParam();
  // The earlier levels are saved as won, with either three stars or one each. This alone separates
  // the two level 18 cases, of which only the full one earns "WorldFlowers".
  for (int l = 1; l < c.level; ++l) Progress::SaveLevel(1, l, true, c.earlierLevelsFull ? std::vector<int>{1, 1, 1} : std::vector<int>{1, 0, 0}, 0, 0);
  // `l` walks the level numbers and `n` counts the flowers given, so skipping the played level
  // costs none. For level 2 with 17 others, levels 1 and 3 to 18 get a flower, and the win itself
  // brings the eighteenth.
  for (int l = 1, n = 0; n < c.otherSuperFlowers; ++l) {
    if (l == c.level) continue;
    Prefs::SetInt("superFlower_" + std::to_string(l), 1);
    ++n;
  }
  game.Enter(1, c.level);
  GameManager::instance->countOfRestarts = c.restarts;
  capture.recorder().Clear();
  // The first cut is moved into the past instead of letting the game run: with 1.5 the level sees
  // a cut made one and a half seconds ago.
  if (c.cutBeforeWin >= 0.0) game.level()->firstCutTime = Time::time() - c.cutBeforeWin;
  // One field sets both flags, so a level with a super flower in these cases always has it
  // collected.
  game.Win(c.stars, c.super, c.super);
  std::vector<std::string> opened;
  for (const auto& e : capture.recorder().OfKind("award"))
    if (e["opened"] == true) opened.push_back(e["name"]);
  EXPECT_EQ(opened, c.opened);
}

// The cases come in pairs around a limit: five restarts against four, 17 + 1 super flowers against
// 16 + 1, and 1.5 seconds after the first cut against 2.5.
INSTANTIATE_TEST_SUITE_P(
    Wins, WinAwardsTest,
    ::testing::Values(
        WinAwardCase{"a first plain win", 1, 1, false, 0, -1.0, false, 0, {"FirstWin"}},
        WinAwardCase{"three flowers and a super flower", 1, 3, true, 0, -1.0, false, 0, {"FirstWin", "ThreeFlowers", "FirstSuperFlower"}},
        WinAwardCase{"the last level of a world, every flower", 18, 3, false, 0, -1.0, true, 0,
                     {"FirstWin", "ThreeFlowers", "WorldFinished", "WorldFlowers"}},
        WinAwardCase{"the last level of a world, flowers missing", 18, 3, false, 0, -1.0, false, 0, {"FirstWin", "ThreeFlowers", "WorldFinished"}},
        WinAwardCase{"the eighteenth super flower", 2, 1, true, 0, -1.0, false, 17, {"FirstWin", "FirstSuperFlower", "AllSuperFlowers"}},
        WinAwardCase{"seventeen super flowers", 2, 1, true, 0, -1.0, false, 16, {"FirstWin", "FirstSuperFlower"}},
        WinAwardCase{"after five restarts", 1, 1, false, 5, -1.0, false, 0, {"FirstWin", "NeverGiveUp"}},
        WinAwardCase{"after four restarts", 1, 1, false, 4, -1.0, false, 0, {"FirstWin"}},
        WinAwardCase{"1.5 s after the first cut", 1, 1, false, 0, 1.5, false, 0, {"FirstWin", "QuickWin"}},
        WinAwardCase{"2.5 s after the first cut", 1, 1, false, 0, 2.5, false, 0, {"FirstWin"}}));

}  // namespace
}  // namespace hs::test
