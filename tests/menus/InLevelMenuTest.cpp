// The in-level and pause menus on the real main scene: the flower indicator and the super-flower
// slot follow the level frame by frame, the skip button waits for enough restarts (losses
// included) and a ready video, the drawer's restart and exit, and a pause that really freezes
// the level, its sound and its swipes until resume, restart or exit.
#include "audio/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "menus/GameMenu.h"
#include "menus/PauseMenu.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "core/Progress.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/menus/LevelMenusFixture.h"

namespace hs::test {
namespace {

using Names = std::vector<std::string>;

class InLevelMenuTest : public LevelMenusTest {
 protected:
  bool Indicator(int n) { return game.Shown("Canvas/GameMenu/FlowerBar/Flowers" + std::to_string(n)); }
  // The result lists the lit pictures in order, so comparing it whole also catches two pictures
  // lit at once.
  Names Indicators() {
    Names out;
    for (int n = 1; n <= 3; ++n)
      if (Indicator(n)) out.push_back("Flowers" + std::to_string(n));
    return out;
  }
  bool SkipShown() { return game.Shown("Canvas/GameMenu/Skip"); }
  // The menu manager hands out a base pointer; the cast reaches holdsFreeze, and it relies on the
  // pause menu really being a PauseMenu.
  PauseMenu& pause() { return *dynamic_cast<PauseMenu*>(game.menus().pauseMenu.get()); }
  /// A loss, as the burst of a popped blob flags it; waits for the reloaded level.
  void Lose() {
    // Only the flag is set: the counting and reloading are left to the game, so the tests see its
    // real path for a loss.
    game.level()->isLose = true;
    game.SettleTransition();
  }
  /// Where the level's Boy is.
  Vec2 Boy() {
    GameObject* boy = game.engine().Find("BlobBoy");
    return boy ? boy->position() : Vec2{};
  }
};

TEST_F(InLevelMenuTest, TheIndicatorShowsTheWholeCountInOnePictureFromTheSameFrame) {
  game.Enter(1, 1);
  EXPECT_EQ(Indicators(), Names{});
  EXPECT_FALSE(game.Shown("Canvas/GameMenu/SuperFlowerSlot")) << "a level without a super flower has no slot";
  // Indexed by the count. Each number has a picture of its own, so three flowers light "Flowers3"
  // alone and not all three.
  const Names expected[] = {{}, {"Flowers1"}, {"Flowers2"}, {"Flowers3"}};
  for (int count = 1; count <= 3; ++count) {
    game.level()->countOfStars = count;
    game.engine().Tick();
    EXPECT_EQ(Indicators(), expected[count]) << "one frame after the flower number " << count;
  }
  game.level()->countOfStars = 7;  // not a count the level makes: the pictures stay as they were
  game.engine().Tick();
  EXPECT_EQ(Indicators(), expected[3]);
}

TEST_F(InLevelMenuTest, TheSuperFlowerSlotShowsInItsLevelsAndFillsWhenCollected) {
  game.Enter(1, 1);
  // Level 1_1 has no super flower, so the level's two fields are set by hand: the first brings up
  // the empty slot, the second fills it.
  game.level()->isSuperStarOnScene = true;
  game.engine().Tick();
  EXPECT_TRUE(game.Shown("Canvas/GameMenu/SuperFlowerSlot"));
  EXPECT_FALSE(game.Shown("Canvas/GameMenu/SuperFlowerSlot/SuperFlower"));
  game.level()->superStarCollected = true;
  game.engine().Tick();
  EXPECT_TRUE(game.Shown("Canvas/GameMenu/SuperFlowerSlot/SuperFlower"));
}

TEST_F(InLevelMenuTest, TheLevelNumberFollowsTheGameFlow) {
  game.Enter(1, 4);
  game.engine().Tick();
  GameObject* number = game.engine().Find("Canvas/GameMenu/LevelPlate/Number");
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->GetComponent<Text>()->text, "4");
}

TEST_F(InLevelMenuTest, SkipComesAfterEnoughRestartsLossesIncludedAndOnlyWithAVideo) {
  game.gm().countRestartsBeforeShowSkip = 2;
  // The video is ready from the start, so until it is switched off the number of restarts alone
  // decides about the button.
  game.SetVideoReady(true);
  game.Enter(1, 2);
  game.engine().Tick();
  EXPECT_FALSE(SkipShown()) << "first attempt";
  ASSERT_TRUE(game.Click("Canvas/GameMenu/Settings"));
  game.engine().RunSeconds(0.4);
  ASSERT_TRUE(game.Click("Canvas/GameMenu/Drawer/Restart"));
  game.SettleTransition();
  EXPECT_EQ(game.gm().countOfRestarts, 1);
  EXPECT_FALSE(SkipShown()) << "one restart of two";
  Lose();
  EXPECT_EQ(game.gm().countOfRestarts, 2) << "a loss counts as a restart";
  game.engine().Tick();
  EXPECT_TRUE(SkipShown());
  // The restart count is already reached here, so only the video can hide the button, and it has
  // to do so within a frame.
  game.SetVideoReady(false);
  game.engine().Tick();
  EXPECT_FALSE(SkipShown()) << "no video, no skip";

  game.SetVideoReady(true);
  game.engine().Tick();
  capture.recorder().Clear();
  ASSERT_TRUE(game.Click("Canvas/GameMenu/Skip"));
  ASSERT_EQ(game.ads()->shows.size(), 1u);
  // The test plays the callbacks of a video watched to its end by hand: displayed, reward, then
  // hidden.
  game.ads()->FireDisplayed();
  game.ads()->FireReward();
  game.ads()->FireHidden();
  game.SettleTransition();
  EXPECT_EQ(game.gm().currentLevel, 3) << "a watched skip video moves on";
  EXPECT_EQ(Progress::LoadLevel(1, 3, "open"), 1);
  EXPECT_EQ(Count("save", "why", "skip"), 1);
}

TEST_F(InLevelMenuTest, TheDrawerOpensClosesAndItsExitLeadsToTheMap) {
  game.Enter(1, 3);
  EXPECT_FALSE(game.Shown("Canvas/GameMenu/Drawer"));
  ASSERT_TRUE(game.Click("Canvas/GameMenu/Settings"));
  game.engine().RunSeconds(0.4);
  EXPECT_TRUE(game.Shown("Canvas/GameMenu/Drawer"));
  ASSERT_TRUE(game.Click("Canvas/GameMenu/Settings"));
  game.engine().RunSeconds(0.4);
  EXPECT_FALSE(game.Shown("Canvas/GameMenu/Drawer"));
  ASSERT_TRUE(game.Click("Canvas/GameMenu/Settings"));
  game.engine().RunSeconds(0.4);
  capture.recorder().Clear();
  ASSERT_TRUE(game.Click("Canvas/GameMenu/Drawer/Exit"));
  // Read before the transition is waited out, since by then the in-level menu is off the scene.
  EXPECT_FALSE(game.menus().gameMenu->ani->GetBool("show")) << "the drawer closes on the way out";
  game.SettleTransition();
  EXPECT_EQ(Trail({"interstitial"}), (Names{"interstitial:Exit"}));
  EXPECT_TRUE(game.menus().stageMenu->onScene);
  EXPECT_FALSE(game.menus().gameMenu->onScene);
  EXPECT_FALSE(game.engine().scenes().IsLoaded("Level_1_3"));
  EXPECT_EQ(game.shutter().state(), Shutter::State::Open);
}

TEST_F(InLevelMenuTest, PauseFreezesTheLevelAndResumeChangesNothing) {
  game.Enter(1, 1);
  // Kept for comparison: the same pointer after the resume shows that the level was not reloaded.
  Universe* level = game.level();
  const double before = Time::time();
  const Vec2 boy = Boy();
  ASSERT_TRUE(game.Click("Canvas/GameMenu/Pause"));
  game.engine().Tick();
  EXPECT_TRUE(game.menus().pauseMenu->onScene);
  EXPECT_FALSE(game.menus().gameMenu->onScene) << "at most one of the two";
  EXPECT_TRUE(pause().holdsFreeze());
  EXPECT_TRUE(SoundManager::instance->musicAudioOut && SoundManager::instance->musicAudioOut->isPaused())
      << "the level's sound is held";

  // A swipe right across the rope while paused cuts nothing, then or later.
  capture.recorder().Clear();
  // The swipe runs at height 3.17 from x = -0.35 in six steps of 0.12, 0.72 in all, and so ends at
  // 0.37, where the finger is lifted. The points are given in the world and converted, as input is
  // fed in screen coordinates.
  Input::FeedTouchDown(1, Input::WorldToScreen({-0.35f, 3.17f}));
  game.engine().Tick();
  for (int i = 1; i <= 6; ++i) {
    Input::FeedTouchMove(1, Input::WorldToScreen({-0.35f + 0.12f * i, 3.17f}));
    game.engine().Tick();
  }
  Input::FeedTouchUp(1, Input::WorldToScreen({0.37f, 3.17f}));
  game.engine().RunSeconds(2.0);
  // The engine ran for more than 2 s, yet the game clock may differ by 0.05 at most: the freeze
  // stops game time, not the engine's frames.
  EXPECT_NEAR(Time::time(), before, 0.05) << "no game time passes";
  EXPECT_EQ(Count("cut"), 0);

  ASSERT_TRUE(game.Click("Canvas/PauseMenu/Resume"));
  game.engine().Tick();
  EXPECT_FALSE(game.menus().pauseMenu->onScene);
  EXPECT_TRUE(game.menus().gameMenu->onScene);
  EXPECT_FALSE(pause().holdsFreeze());
  EXPECT_FALSE(SoundManager::instance->musicAudioOut->isPaused());
  EXPECT_EQ(game.level(), level) << "the same attempt goes on";
  EXPECT_NEAR(Boy().x, boy.x, 0.02f);
  EXPECT_NEAR(Boy().y, boy.y, 0.02f);
  game.engine().RunSeconds(0.5);
  EXPECT_GT(Time::time(), before + 0.4) << "time runs again";
  EXPECT_EQ(Count("cut"), 0);
}

TEST_F(InLevelMenuTest, EscPausesAndResumesAndRRestartsInTheLevel) {
  game.Enter(1, 2);
  game.Press("Escape");
  EXPECT_TRUE(game.menus().pauseMenu->onScene) << "one press pauses (and does not resume in the same frame)";
  game.Press("Escape");
  EXPECT_FALSE(game.menus().pauseMenu->onScene);
  EXPECT_TRUE(game.menus().gameMenu->onScene);
  EXPECT_GT(Time::timeScale(), 0.0f);

  capture.recorder().Clear();
  game.Press("R");
  game.Press("R");  // a second press behind the closing curtain starts nothing more
  game.SettleTransition();
  EXPECT_EQ(Trail({"interstitial"}), (Names{"interstitial:Restart"}));
  EXPECT_EQ(game.gm().countOfRestarts, 1);
  EXPECT_TRUE(game.engine().scenes().IsLoaded("Level_1_2"));
}

TEST_F(InLevelMenuTest, PausingRightAfterTheBlobsMetHoldsTheWinMenuUntilResume) {
  game.Enter(1, 1);
  game.level()->countOfStars = 2;
  game.level()->isWin = true;
  // Ten frames are about 0.17 s at 60 frames a second, so the pause falls well inside the second
  // before the win menu.
  game.engine().RunFrames(10);
  game.Press("Escape");
  ASSERT_TRUE(game.menus().pauseMenu->onScene);
  game.engine().RunSeconds(2.0);
  EXPECT_FALSE(game.menus().winMenu->onScene) << "the second before the win menu is game time";
  game.Press("Escape");
  // Together with the ten frames before the pause this passes the one second the menu waits for,
  // about 1.17 s of game time.
  game.engine().RunSeconds(1.0);
  EXPECT_TRUE(game.menus().winMenu->onScene);
  EXPECT_FALSE(game.menus().pauseMenu->onScene);
  EXPECT_FALSE(game.menus().gameMenu->onScene);
  EXPECT_EQ(Count("win_menu"), 1);
}

// A drag under way when Esc pauses, the pointer then carried across the rope to the pause menu's
// Restart and clicking it, and a press swept to and fro behind the falling curtain: none of that is
// a swipe, by mouse or by finger.
struct RestartDragCase {
  const char* name;
  bool touch;
};
void PrintTo(const RestartDragCase& c, std::ostream* os) { *os << c.name; }

class PauseRestartDragTest : public InLevelMenuTest, public ::testing::WithParamInterface<RestartDragCase> {
 protected:
  void SetUp() override {
    // Touch support is static input state that outlives the test, so the old value is kept for
    // TearDown to put back. It is switched before the base set-up runs.
    touchBefore_ = Input::touchSupported();
    Input::SetTouchSupported(GetParam().touch);
    InLevelMenuTest::SetUp();
  }
  void TearDown() override { Input::SetTouchSupported(touchBefore_); }
  void Down(Vec2 screen) {
    if (GetParam().touch) {
      Input::FeedTouchDown(1, screen);
    } else {
      // A button event carries no position, so the mouse is moved first; a touch brings its own
      // point.
      Input::FeedMouseMove(screen);
      Input::FeedMouseButton(0, true);
    }
    // Each step takes a frame of its own, so the game sees the pointer at every point instead of
    // just the last.
    game.engine().Tick();
  }
  void Move(Vec2 screen) {
    if (GetParam().touch) {
      Input::FeedTouchMove(1, screen);
    } else {
      Input::FeedMouseMove(screen);
    }
    game.engine().Tick();
  }
  void Up(Vec2 screen) {
    if (GetParam().touch) {
      Input::FeedTouchUp(1, screen);
    } else {
      // Moved before the release, so that the button goes up at this point and not at the previous
      // one.
      Input::FeedMouseMove(screen);
      Input::FeedMouseButton(0, false);
    }
    game.engine().Tick();
  }

 private:
  bool touchBefore_ = false;
};

TEST_P(PauseRestartDragTest, ClickingRestartInTheMiddleOfADragCutsNothingThenOrBehindTheCurtain) {
  game.Enter(1, 1);
  capture.recorder().Clear();
  Down(Input::WorldToScreen({-0.35f, 3.17f}));
  Move(Input::WorldToScreen({-0.3f, 3.17f}));
  game.Press("Escape");
  ASSERT_TRUE(game.menus().pauseMenu->onScene);
  game.engine().RunFrames(30);  // the panel's entrance
  GameObject* restart = game.engine().Find("Canvas/PauseMenu/Restart");
  ASSERT_NE(restart, nullptr);
  Vec2 button;
  // The button's place comes from the layout, in the screen coordinates the pointer steps use, so
  // the click is made with the pointer itself rather than by path.
  ASSERT_TRUE(game.engine().GetSystem<UiSystem>()->ScreenCenterOf(*restart, button));
  for (int i = 1; i <= 6; ++i) Move(Input::WorldToScreen({-0.3f + 0.12f * i, 3.17f}));  // across the rope
  Move(button);
  // This release ends the drag begun in the level. The press and release that follow are the click
  // proper.
  Up(button);
  Down(button);
  Up(button);
  ASSERT_NE(game.shutter().state(), Shutter::State::Open) << "the click restarts";

  Universe* old = game.level();
  Down(Input::WorldToScreen({-0.6f, 3.17f}));
  // Even steps go to x = 0.6 and odd ones to -0.6, so starting from -0.6 each frame sweeps the
  // full 1.2 across the rope. It goes on until the level is replaced, or for 240 frames at most.
  for (int i = 0; i < 240 && game.level() == old; ++i)
    Move(Input::WorldToScreen({(i % 2) ? -0.6f : 0.6f, 3.17f}));
  EXPECT_EQ(Count("cut"), 0) << "in the level on its way out";
  // The finger or button is lifted only now, so the press lasts through the change of level.
  Up(Input::WorldToScreen({0.6f, 3.17f}));
  game.SettleTransition();
  EXPECT_EQ(Trail({"interstitial"}), (Names{"interstitial:Restart"}));
  EXPECT_EQ(game.gm().countOfRestarts, 1);
}

// The case's name becomes part of the test's name, so it should hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Pointers, PauseRestartDragTest,
                         ::testing::Values(RestartDragCase{"Mouse", false}, RestartDragCase{"Finger", true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct PauseExitCase {
  const char* button;
  bool toMap;
};
void PrintTo(const PauseExitCase& c, std::ostream* os) { *os << c.button << " from the pause menu"; }

class PauseExitTest : public InLevelMenuTest, public ::testing::WithParamInterface<PauseExitCase> {};

TEST_P(PauseExitTest, LeavingThePauseMenuEndsItsFreezeBeforeTheLevelChanges) {
  const PauseExitCase c = GetParam();
  game.Enter(1, 2);
  ASSERT_TRUE(game.Click("Canvas/GameMenu/Pause"));
  game.engine().Tick();
  ASSERT_TRUE(game.Click(std::string("Canvas/PauseMenu/") + c.button));
  // The check falls early in the closing, before the level is exchanged; were the freeze dropped
  // at the click, the time scale would no longer be exactly 0.
  game.engine().RunFrames(5);
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the level stays still while the curtain closes";
  game.SettleTransition();
  game.engine().RunSeconds(1.0);
  EXPECT_FALSE(game.menus().pauseMenu->onScene);
  EXPECT_FALSE(pause().holdsFreeze());
  EXPECT_GT(Time::timeScale(), 0.0f);
  // The three checks turn on one flag: either the map is up and the level unloaded, or the level
  // and its menu are back.
  EXPECT_EQ(game.menus().stageMenu->onScene, c.toMap);
  EXPECT_EQ(game.menus().gameMenu->onScene, !c.toMap);
  EXPECT_EQ(game.engine().scenes().IsLoaded("Level_1_2"), !c.toMap);
  EXPECT_EQ(game.shutter().state(), Shutter::State::Open);
  if (!c.toMap) {
    const double t = Time::time();
    game.engine().RunSeconds(0.5);
    EXPECT_GT(Time::time(), t + 0.4) << "the restarted level runs";
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, PauseExitTest,
                         ::testing::Values(PauseExitCase{"Restart", false}, PauseExitCase{"Exit", true}));

}  // namespace
}  // namespace hs::test
