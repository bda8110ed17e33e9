// The game flow over a small main scene: creation, device layouts, level loading, restart,
// next and exit behind the shutter, rewards, and the way back when a level cannot load.
#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "core/Progress.h"
#include "core/Shutter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/os/Application.h"
#include "platform/os/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasScaler.h"
#include "tests/core/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hs::test {
namespace {

using Names = std::vector<std::string>;

/// Scene loads and unloads in order, as "loaded X" / "unloaded X".
Names SceneEvents(const EventRecorder& recorder) {
  Names out;
  // Walks the whole recording instead of asking for one kind at a time, because the order between
  // loads and unloads is what the tests compare.
  for (const auto& e : recorder.events()) {
    if (e["kind"] == "scene_loaded") out.push_back("loaded " + e["scene"].get<std::string>());
    if (e["kind"] == "scene_unloaded") out.push_back("unloaded " + e["scene"].get<std::string>());
  }
  return out;
}

// Starts each test in the main scene with the shutter open and nothing recorded. The helpers
// dereference the manager singletons without a check. They can, because a fatal failure in SetUp
// keeps the test body from running.
class GameFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine.scenes().LoadSceneNow("FlowMain"));
    engine.Tick();  // first frame: stage 1, the main menu shows and opens the shutter
    engine.RunFrames(3);
    ASSERT_TRUE(GameManager::instance);
    ASSERT_EQ(shutter().state(), Shutter::State::Open);
    // Drops the events of the start-up itself, so the lists a test compares hold only what it
    // caused.
    capture.recorder().Clear();
  }

  GameManager& gm() { return *GameManager::instance; }
  MenuManager& menus() { return *MenuManager::instance; }
  Shutter& shutter() { return *menus().shutter; }
  bool Loaded(const std::string& scene) { return engine.scenes().IsLoaded(scene); }
  int Rights() { return menus().stageMenu->GetComponent<TestCarousel>()->rights; }

  /// Enters a level as a level button does, and lets the frame load it.
  void Enter(int stage, int level) {
    gm().currentStage = stage;
    gm().inLevel = true;
    gm().currentLevel = level;
    gm().Load();
    // Load only requests the scene; it is there after this frame.
    engine.Tick();
    // A failed ASSERT leaves this helper only, so the calling test would still go on with its own
    // checks.
    ASSERT_TRUE(Loaded(GameManager::LevelSceneName(stage, level)));
    capture.recorder().Clear();
  }
  /// Runs the close of the shutter and the transition behind it, then enough frames for the
  /// old level to go and the new one to load (the reload polls every 0.1 s).
  void Settle() { engine.RunSeconds(0.5); }

  // Declaration order matters: the store and the capture exist before the engine is built and are
  // destroyed after it, so the engine never runs without them.
  ScopedPrefs prefs;
  FlowCapture capture;
  Engine engine{FlowFixtureConfig()};
};

TEST_F(GameFlowTest, CreationOpensTheSaveDataAndSurvivesSceneChanges) {
  EXPECT_EQ(gm().currentStage, 1) << "set on the first frame";
  EXPECT_EQ(gm().currentLevel, 0);
  EXPECT_FALSE(gm().inLevel);
  EXPECT_FLOAT_EQ(gm().timeScale, 1.0f);
  // Living in the persistent scene is what keeps the manager alive when level scenes are unloaded.
  EXPECT_EQ(gm().gameObject()->scene(), engine.scenes().persistentScene());
  EXPECT_EQ(Prefs::GetInt("started"), 1);
  EXPECT_EQ(gm().version, "test");
  EXPECT_EQ(gm().flowers, (std::vector<int>{3, 1, 2, 4, 5}));
  EXPECT_EQ(gm().doors, (std::vector<int>{0, 12, 24}));
  EXPECT_EQ(gm().countRestartsBeforeShowSkip, 3);
  EXPECT_EQ(GameManager::LevelSceneName(2, 15), "Level_2_15");
}

// Reloading uses the same scene name for the old and the new level, so the load must wait until
// the unload is done. The strict unloaded/loaded alternation shows that the two never overlap, and
// Next then sets the restart count back to 0.
TEST_F(GameFlowTest, RestartsCountUntilNextAndEachReloadWaitsForTheUnload) {
  Enter(1, 3);
  gm().Ads_Restart();
  Settle();
  gm().Ads_Restart();
  Settle();
  EXPECT_EQ(gm().countOfRestarts, 2);
  EXPECT_TRUE(Loaded("Level_1_3"));
  EXPECT_TRUE(menus().gameMenu->onScene);
  EXPECT_EQ(SceneEvents(capture.recorder()),
            (Names{"unloaded Level_1_3", "loaded Level_1_3", "unloaded Level_1_3", "loaded Level_1_3"}));
  EXPECT_EQ(shutter().state(), Shutter::State::Closed) << "the new level's controller opens it";

  gm().Ads_Next();
  Settle();
  EXPECT_EQ(gm().countOfRestarts, 0);
  EXPECT_EQ(gm().currentLevel, 4);
  EXPECT_TRUE(Loaded("Level_1_4"));
  EXPECT_FALSE(Loaded("Level_1_3"));
  EXPECT_TRUE(gm().inLevel);
}

TEST_F(GameFlowTest, NextLevelLoadsTheIncrementedLevelOnlyAfterTheUnload) {
  Enter(1, 3);
  const long long closedAt = engine.time().frameCount;
  // Called directly instead of through Ads_Next, so no time for closing the curtain is included in
  // the frames measured below.
  gm().Sh_NextLevel();
  EXPECT_EQ(gm().currentLevel, 4) << "the increment precedes the first poll";
  Settle();
  EXPECT_TRUE(Loaded("Level_1_4"));
  EXPECT_EQ(SceneEvents(capture.recorder()), (Names{"unloaded Level_1_3", "loaded Level_1_4"}));
  const auto loads = capture.recorder().OfKind("scene_loaded");
  ASSERT_EQ(loads.size(), 1u);
  // With frames of 1/60 s, the 0.1 s wait is six frames, which is where the lower bound comes
  // from.
  EXPECT_GE(loads[0]["frame"].get<long long>() - closedAt, 6) << "the first poll is 0.1 s later";

  // An unload that has not finished keeps the routine polling and loads nothing.
  gm().currentLevel = 17;
  // Nothing ever completes this operation, so the routine keeps polling, about ten times in the
  // second that follows. Level 17 is one the fixtures can load, as the next test does, so its
  // absence comes from the waiting and not from a missing scene.
  auto pending = std::make_shared<AsyncOperation>();
  gm().StartCoroutine(gm().CheckIfUnloaded(pending));
  engine.RunSeconds(1.0);
  EXPECT_FALSE(Loaded("Level_1_17"));
}

TEST_F(GameFlowTest, NextFromLevel17LoadsLevel18AndFrom18ReturnsToTheMapThenScrolls) {
  Enter(1, 17);
  gm().Ads_Next();
  Settle();
  EXPECT_TRUE(Loaded("Level_1_18"));
  EXPECT_EQ(gm().currentLevel, 18);

  // Forgets the move from 17 to 18, so the final list shows only what leaving level 18 did.
  capture.recorder().Clear();
  gm().Ads_Next();
  engine.Tick();  // the curtain closes (no animation: on the next frame) and the exit runs
  EXPECT_FALSE(gm().inLevel);
  EXPECT_TRUE(menus().stageMenu->onScene);
  EXPECT_FALSE(menus().gameMenu->onScene);
  EXPECT_EQ(gm().countOfRestarts, 0);
  // 1.4 s is just short of the delay and the 0.2 s after it goes just past, which pins the scroll
  // between the two checks.
  engine.RunSeconds(1.4);
  EXPECT_EQ(Rights(), 0) << "the map moves on 1.5 s of game time after the exit";
  engine.RunSeconds(0.2);
  EXPECT_EQ(Rights(), 1);
  EXPECT_EQ(SceneEvents(capture.recorder()), (Names{"unloaded Level_1_18"})) << "no level is loaded after it";
}

// Each exit is called through a member pointer, first frozen and then running. The expected scroll
// or note may appear only in the second half, which shows that the follow-up counts game time and
// not frames.
TEST_F(GameFlowTest, TheMapFollowUpsRunInGameTimeAndWaitWhileTheGameIsFrozen) {
  struct Case {
    const char* what;
    void (GameManager::*exit)();
    int rights;
    bool note;
  };
  const Case cases[] = {
      {"exit", &GameManager::Sh_ExitLevel, 0, false},
      {"exit with the note", &GameManager::Sh_ExitLevelNoFlowers, 0, true},
      {"exit to the next stage", &GameManager::Sh_ExitNextStage, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Enter(1, 4);
    // The second case leaves the note on screen. Without this the third would start with it shown
    // and fail.
    menus().note2Menu->Hide();
    // The carousel's counter keeps growing from case to case, so only the difference belongs to
    // this one.
    const int before = Rights();
    (gm().*c.exit)();
    // Frames still run for the 2.0 s below but game time stands still, so even a delay of 1.5 s
    // must not end.
    Time::SetTimeScale(0.0f);
    engine.RunSeconds(2.0);
    EXPECT_EQ(Rights(), before);
    EXPECT_FALSE(menus().note2Menu->onScene);
    Time::SetTimeScale(1.0f);
    // Slightly more than the 1.5 s delay, measured from the moment game time moves again.
    engine.RunSeconds(1.6);
    EXPECT_EQ(Rights() - before, c.rights);
    EXPECT_EQ(menus().note2Menu->onScene, c.note);
    EXPECT_TRUE(menus().stageMenu->onScene);
    EXPECT_FALSE(Loaded("Level_1_4"));
    EXPECT_FALSE(gm().inLevel);
  }
}

// The game may start behind another window: the normal time scale it records is still the one
// game time runs at, and it is what comes back when the focus does.
TEST(GameFlowFreezeTest, AGameStartedWithoutFocusRecordsTheNormalTimeScale) {
  ScopedPrefs prefs;
  FlowCapture capture;
  Engine engine{FlowFixtureConfig()};
  // Must come before the scene load, which is why this test does not use the fixture: the manager
  // is then created while the time scale is already 0, and it still has to record 1 rather than
  // the value in force.
  engine.SetApplicationPaused(true);
  ASSERT_TRUE(engine.scenes().LoadSceneNow("FlowMain"));
  engine.RunFrames(3);
  ASSERT_TRUE(GameManager::instance);
  EXPECT_FLOAT_EQ(GameManager::instance->timeScale, 1.0f);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  engine.SetApplicationPaused(false);
  EXPECT_EQ(Time::timeScale(), GameManager::instance->timeScale);
}

TEST_F(GameFlowTest, ExitOutsideALevelOnlyClearsSounds) {
  Enter(1, 3);
  // The first call leaves the level. The two made after the frames find no level left, so the list
  // below holds a single unload.
  gm().ExitLevel();
  engine.RunFrames(3);
  gm().ExitLevel();
  gm().Sh_ExitLevel();
  engine.RunFrames(3);
  EXPECT_EQ(SceneEvents(capture.recorder()), (Names{"unloaded Level_1_3"}));
  EXPECT_TRUE(capture.Lines("SCENE:").empty()) << "no second unload was requested";
}

TEST_F(GameFlowTest, SkipRewardOnTheLastLevelOpensTheNextAndReturnsToTheMap) {
  Enter(1, 18);
  gm().Gift_Hint();
  // The key is built from the level plus one, 18 + 1 = 19, although Next from 18 goes to the map.
  // It is read before another frame runs, so the reward has to be saved at once and not behind the
  // curtain.
  EXPECT_EQ(Prefs::GetInt("stage_1_openLevel19"), 1);
  // Skipping opens the way forward but grants no star.
  EXPECT_EQ(Progress::LoadLevel(1, 18, "star1"), 0);
  engine.Tick();
  EXPECT_TRUE(menus().stageMenu->onScene);
  engine.RunSeconds(1.6);
  EXPECT_EQ(Rights(), 1);
  EXPECT_FALSE(Loaded("Level_1_18"));
}

TEST_F(GameFlowTest, SkipRewardKeepsEarnedStarsAndGoesToTheNextLevel) {
  Enter(2, 1);
  Progress::SaveLevel(2, 1, true, {1, 0, 1}, 0, 0);
  // Closes level 2 again whatever SaveLevel did, so the 1 read below can only come from the skip.
  Prefs::SetInt("stage_2_openLevel2", 0);
  gm().Gift_Hint();
  Settle();
  EXPECT_EQ(Prefs::GetInt("stage_2_openLevel2"), 1);
  // The third of the saved stars {1, 0, 1}. It would read 0 if the skip stored a blank result over
  // the earned one.
  EXPECT_EQ(Progress::LoadLevel(2, 1, "star3"), 1);
  EXPECT_EQ(gm().currentLevel, 2);
}

TEST_F(GameFlowTest, RewardsAndTheWaitingCurtainReachTheirMenus) {
  gm().Gift_OneMoreStar();
  EXPECT_EQ(menus().winMenu->GetComponent<TestWinMenu>()->extraStars, 1);
  gm().HalfShutter_Show();
  EXPECT_TRUE(menus().halfShutterMenu->onScene);
  gm().HalfShutter_Hide();
  EXPECT_FALSE(menus().halfShutterMenu->onScene);
  EXPECT_EQ(MenuEvents(capture.recorder(), "menu_shown"), (Names{"HalfShutter"}));
  // These calls have no effect to check. The test holds them to being callable by exactly these
  // names, so renaming a method must keep its registered name.
  for (const char* noop : {"Gift_Hint_false", "Gift_OneMoreStar_false", "NoVideo", "FacebookAward"}) {
    EXPECT_TRUE(CallMethod(gm(), noop)) << noop;
  }
}

TEST_F(GameFlowTest, TheMenuCameraCanBeSwitched) {
  ASSERT_TRUE(menus().menuLevelCamera);
  menus().SetMenuPhysicCamaera(false);
  EXPECT_FALSE(menus().menuLevelCamera->enabled());
  // Goes through the registered name, with its spelling as it stands and a bool argument. The
  // camera was switched off just before, so ending up enabled proves that the argument arrived.
  ASSERT_TRUE(CallMethod(menus(), "SetMenuPhysicCamaera", true));
  EXPECT_TRUE(menus().menuLevelCamera->enabled());
}

TEST_F(GameFlowTest, ActiveSceneFollowsTheLoadedLevel) {
  gm().currentLevel = 3;
  gm().Load();
  // The name is stored as soon as the load is requested, ahead of the scene itself. The stage is 1
  // from the first frame.
  EXPECT_EQ(gm().activeScene, "Level_1_3");
  gm().SetActiveScene();  // not loaded before the end of the frame: nothing happens
  EXPECT_NE(engine.scenes().GetActiveScene()->name(), "Level_1_3");
  engine.Tick();
  gm().SetActiveScene();
  EXPECT_EQ(engine.scenes().GetActiveScene()->name(), "Level_1_3");
}

TEST_F(GameFlowTest, ALevelThatCannotLoadReturnsToAMenuInsteadOfHanging) {
  struct Case {
    int level;
    bool withMap;
    const char* menu;
  };
  const Case cases[] = {
      {9, true, "StageMenu"},  // no such file
      {5, true, "StageMenu"},  // a field of the wrong kind
      {6, false, "MainMenu"},  // cut-off JSON, and no stage map yet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    capture.recorder().Clear();
    // Keeps hold of the map so that the case without one can clear the manager's reference, and
    // the end of the loop can put it back for the next case.
    Ref<Menu> map = menus().stageMenu;
    if (!c.withMap) menus().stageMenu.Reset();
    // Menus report changes only, so one that is already visible would leave no "menu_shown" event
    // to check. The map is hidden at the end of the loop for the same reason.
    menus().mainMenu->Hide();
    gm().currentStage = 1;
    // Ads_Next adds one before loading, so the case for level 9 starts from 8. The state is set by
    // hand and the level being left is never loaded.
    gm().currentLevel = c.level - 1;
    gm().inLevel = true;
    gm().Ads_Next();
    engine.RunSeconds(1.0);
    const std::string scene = GameManager::LevelSceneName(1, c.level);
    const auto lines = capture.Lines("FLOW:");
    ASSERT_EQ(lines.size(), 1u);
    // The quotes are part of the search, so a longer name that merely begins with this one does
    // not match.
    EXPECT_NE(lines[0].find("\"" + scene + "\""), std::string::npos) << lines[0];
    EXPECT_FALSE(gm().inLevel);
    EXPECT_FALSE(menus().gameMenu->onScene);
    EXPECT_EQ(MenuEvents(capture.recorder(), "menu_shown").back(), c.menu);
    if (!c.withMap) {
      EXPECT_EQ(shutter().state(), Shutter::State::Open) << "the main menu opened the shutter";
      EXPECT_TRUE(Loaded("MainMenu"));
    }
    menus().stageMenu = map.get();
    menus().stageMenu->Hide();
  }
}

// Has no engine member on purpose: the layout is chosen when the GameManager is created, so each
// case must fake its device first and build an engine afterwards.
class DeviceLayoutTest : public ::testing::Test {
 protected:
  ScopedPrefs prefs;
  FlowCapture capture;
};

TEST_F(DeviceLayoutTest, TabletsAreLargeAndroidDevicesOrForcedOnes) {
  // The diagonal is the root of (width / dpi)² + (height / dpi)². For 3906 × 5208 at 1000 dpi that
  // is 3.906 and 5.208 inches, giving 6.51. A diagonal of exactly 6.5 still counts as a phone.
  // Size matters only on Android, while debugTablet forces the tablet layout on either platform.
  struct Case {
    const char* what;
    // Empty means the platform the tests really run on.
    std::optional<RuntimePlatform> platform;
    int width, height;
    float dpi;
    bool debugTablet;
    float diagonal;
    bool tablet;
  };
  // 640 × 1536 at 256 dpi is exactly 2.5 × 6 inches: a diagonal of exactly 6.5.
  const Case cases[] = {
      {"Android 6.5 in", RuntimePlatform::Android, 640, 1536, 256, false, 6.5f, false},
      {"Android 6.51 in", RuntimePlatform::Android, 3906, 5208, 1000, false, 6.51f, true},
      {"Android phone, forced", RuntimePlatform::Android, 640, 1536, 256, true, 6.5f, true},
      {"this platform 6.51 in", std::nullopt, 3906, 5208, 1000, false, 6.51f, false},
      {"this platform, forced", std::nullopt, 540, 960, 96, true, 11.474f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Application::FakePlatformForTesting(c.platform);
    ScreenMetrics m;
    m.width = c.width;
    m.height = c.height;
    m.dpi = c.dpi;
    Screen::FakeForTesting(m);
    EXPECT_NEAR(GameManager::DeviceDiagonalSizeInInches(), c.diagonal, 1e-3);

    Engine engine{FlowFixtureConfig()};
    auto* background = engine.CreateObject("BackgroundCamera")->AddComponent<Camera>();
    background->orthographicSize = 5.0f;
    // Built inactive so the scene data is in place before creation, as a scene load does.
    GameObject* owner = engine.CreateObject("GameManager");
    owner->SetActive(false);
    auto* gm = owner->AddComponent<GameManager>();
    gm->debugTablet = c.debugTablet;
    gm->background_camera = background;
    auto* canvas = engine.CreateObject("Canvas")->AddComponent<CanvasScaler>();
    // The width of 900 is neither of the two results, so both layouts have to overwrite it.
    canvas->referenceResolution = {900.0f, 1422.0f};
    gm->mainCanvas = canvas;
    owner->SetActive(true);
    ASSERT_EQ(GameManager::instance.get(), gm);
    EXPECT_FLOAT_EQ(gm->tabletCoefCamera, c.tablet ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(gm->tabletCoefWidth, c.tablet ? 1000.0f : 800.0f);
    // The camera coefficient is added to the size set above: 5 + 1 = 6 for a tablet, 5 + 0 = 5
    // otherwise.
    EXPECT_FLOAT_EQ(background->orthographicSize, c.tablet ? 6.0f : 5.0f);
    EXPECT_EQ(canvas->referenceResolution, (Vec2{c.tablet ? 1000.0f : 800.0f, 1422.0f}))
        << "the height stays";
  }
}

}  // namespace
}  // namespace hs::test
