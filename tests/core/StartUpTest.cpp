// The game's own data from the first scene on: the splash, the main scene, the main menu with
// the shutter opening, the first-run save data, and the play button into the first level.
#include "core/GameManager.h"
#include "app/GameRegistry.h"
#include "core/MenuManager.h"
#include "core/Shutter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Systems.h"
#include "platform/input/Input.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/UiSystem.h"
#include "tests/TempDir.h"
#include "tests/core/CoreTestSupport.h"

#include "level/Universe.h"
#include "platform/physics/SoftBody.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace hs::test {
namespace {

/// A headless run of the game's data with every subsystem, as the program makes it.
class GameRun {
 public:
  GameRun() : engine_(Config()) {
    SystemFactories::CreateAll(engine_);
    engine_.scenes().LoadScene("Preloader", LoadSceneMode::Single);
  }
  // Deleting the copy operations also removes the implicit moves, so engine_ stays at the address
  // that CreateAll() was given.
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;
  Engine& engine() { return engine_; }

 private:
  // Called while engine_ is being initialised, so the component types are registered before the
  // engine exists and before a scene asks for them. Registration runs once for each GameRun, so it
  // has to bear being repeated within one process.
  static EngineConfig Config() {
    RegisterGameComponents();
    EngineConfig c;
    c.headless = true;
    c.drawNothing = true;
    return c;
  }
  Engine engine_;
};

/// Position of the first event of `kind` whose `field` is `value`; -1 when there is none.
long Index(const EventRecorder& r, const std::string& kind, const std::string& field,
           const std::string& value) {
  const auto& events = r.events();
  for (size_t i = 0; i < events.size(); ++i) {
    // value() supplies a default when an event has no such field, so the event is compared instead
    // of failing the lookup. It asks for text, so `field` must not name a number or a flag: the
    // conversion would throw.
    if (events[i]["kind"] == kind && events[i].value(field, std::string()) == value)
      return static_cast<long>(i);
  }
  // -1 is lower than every real position, so a comparison such as "later than closed" would hold
  // even if "closed" never happened. That is why the tests first assert that the event they
  // measure from was found.
  return -1;
}

// The constructor body runs after both members are built, so the consent flag goes into the test's
// own store. Tests must make their GameRun after that, which they do by building it in the test
// body.
class StartUpTest : public ::testing::Test {
 protected:
  // A returning player: the consent dialog, which covers a first run's main menu, has its own tests.
  StartUpTest() { Prefs::SetInt("gdpr", 1); }

  ScopedPrefs prefs;
  FlowCapture capture;
};

TEST_F(StartUpTest, FromTheSplashToTheMainMenuWithTheShutterOpening) {
  GameRun run;
  // Three seconds leave room for the two seconds of the splash and for the shutter to open after
  // it.
  run.engine().RunSeconds(3.0);
  const EventRecorder& r = capture.recorder();
  const long mainLoaded = Index(r, "scene_loaded", "scene", "Main");
  const long splashGone = Index(r, "scene_unloaded", "scene", "Preloader");
  const long menuShown = Index(r, "menu_shown", "menu", "MainMenu");
  const long opening = Index(r, "shutter", "state", "opening");
  const long open = Index(r, "shutter", "state", "open");
  // The comparisons that follow measure from this position, so they mean nothing unless it was
  // found.
  ASSERT_GE(mainLoaded, 0);
  EXPECT_GT(splashGone, mainLoaded);
  EXPECT_GT(menuShown, mainLoaded);
  EXPECT_GT(opening, menuShown);
  EXPECT_GT(open, opening);
  // -1 is the wanted answer here: start-up opens the shutter without closing it first.
  EXPECT_EQ(Index(r, "shutter", "state", "closing"), -1);

  SceneManager& scenes = run.engine().scenes();
  EXPECT_FALSE(scenes.IsLoaded("Preloader"));
  EXPECT_TRUE(scenes.IsLoaded("Main"));
  EXPECT_TRUE(scenes.IsLoaded("MainMenu"));
  ASSERT_TRUE(MenuManager::instance);
  EXPECT_EQ(MenuManager::instance->shutter->state(), Shutter::State::Open);
  EXPECT_TRUE(MenuManager::instance->mainMenu->onScene);
  EXPECT_EQ(GameManager::instance->currentStage, 1);
  for (const char* subsystem :
       {"SCENE:", "ANIM:", "FLOW:", "MENUS:", "SHUTTER:", "PRELOADER:", "ACTIONS:", "UI:"}) {
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(capture.Lines(subsystem).empty()) << subsystem << " " << capture.Lines(subsystem).front();
  }
}

// Desktop players skip a splash with a click, a touch or a key: the main scene loads at once,
// the splash goes as soon as it is up, and the main menu takes a click while its curtain is
// still opening. Left alone, the splash plays its two seconds.
struct SplashSkip {
  // This also becomes the last part of the test's name, so it must be unique and made of letters,
  // digits or underscores.
  const char* name;
  std::function<void(bool down)> press;  // nullptr: nobody touches anything
};
// GoogleTest finds this through the type's namespace. Without it a failing case would be shown as
// raw bytes, because a std::function cannot be printed.
void PrintTo(const SplashSkip& c, std::ostream* os) { *os << c.name; }

class StartUpSkip : public StartUpTest, public ::testing::WithParamInterface<SplashSkip> {};

TEST_P(StartUpSkip, AnInputSkipsTheSplash) {
  GameRun run;
  // A few frames let the splash scene come up before the input arrives.
  run.engine().RunFrames(3);
  if (GetParam().press) {
    // The press is held for one whole frame before the release, so that a frame runs while the
    // input is down.
    GetParam().press(true);
    run.engine().RunFrames(1);
    GetParam().press(false);
  }
  // A quarter of a second is far short of the splash's two seconds, so a main scene loaded by now
  // can only be due to the input. The case without input checks the reverse.
  run.engine().RunSeconds(0.25);
  SceneManager& scenes = run.engine().scenes();
  const bool skip = static_cast<bool>(GetParam().press);
  EXPECT_EQ(scenes.IsLoaded("Preloader"), !skip);
  EXPECT_EQ(scenes.IsLoaded("Main"), skip);
  if (skip) {
    ASSERT_TRUE(MenuManager::instance);
    EXPECT_TRUE(MenuManager::instance->mainMenu->onScene);
    EXPECT_NE(MenuManager::instance->shutter->state(), Shutter::State::Open) << "still opening";
    auto* ui = run.engine().GetSystem<UiSystem>();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->ClickObject("Canvas/MainMenu/Play")) << "the menu takes the click through the opening curtain";
    // The shutter turns from opening to closing without having been open, so the click took effect
    // at once and was not kept for later.
    EXPECT_EQ(MenuManager::instance->shutter->state(), Shutter::State::Closing);
  }
  // Together with the time already run this passes the two seconds, so the untouched splash has
  // ended by itself too.
  run.engine().RunSeconds(2.0);
  EXPECT_FALSE(scenes.IsLoaded("Preloader"));
  EXPECT_TRUE(scenes.IsLoaded("Main"));
  EXPECT_EQ(std::count_if(capture.recorder().events().begin(), capture.recorder().events().end(),
                          [](const auto& e) { return e["kind"] == "scene_loaded" && e["scene"] == "Main"; }),
            1)
      << "the main scene loads once, however the splash ends";
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, StartUpSkip,
    ::testing::Values(SplashSkip{"NoInput", nullptr},
                      SplashSkip{"Key", [](bool down) { Input::FeedKey("Space", down); }},
                      SplashSkip{"Click", [](bool down) { Input::FeedMouseButton(0, down); }},
                      SplashSkip{"Touch",
                                 [](bool down) {
                                   // Down and up carry the same touch id, which makes them one
                                   // finger's tap; a different id would leave the first touch
                                   // held.
                                   if (down) {
                                     Input::FeedTouchDown(1, {100, 100});
                                   } else {
                                     Input::FeedTouchUp(1, {100, 100});
                                   }
                                 }}),
    [](const ::testing::TestParamInfo<SplashSkip>& p) { return std::string(p.param.name); });

TEST_F(StartUpTest, PlayTakesANewPlayerIntoTheFirstLevelBehindTheShutter) {
  GameRun run;
  run.engine().RunSeconds(3.0);
  auto* ui = run.engine().GetSystem<UiSystem>();
  ASSERT_NE(ui, nullptr);
  // Start-up has already recorded an "open" shutter. Index() returns the first match, so without
  // this it would find that one and not the opening after the level has loaded.
  capture.recorder().Clear();
  ASSERT_TRUE(ui->ClickObject("Canvas/MainMenu/Play"));
  run.engine().RunSeconds(2.0);
  const EventRecorder& r = capture.recorder();
  const long closed = Index(r, "shutter", "state", "closed");
  const long levelLoaded = Index(r, "scene_loaded", "scene", "Level_1_1");
  ASSERT_GE(closed, 0);
  // The level must load after the shutter has closed, or the player would see the scenes being
  // exchanged.
  EXPECT_GT(levelLoaded, closed);
  EXPECT_GT(Index(r, "scene_unloaded", "scene", "MainMenu"), closed);
  EXPECT_GT(Index(r, "shutter", "state", "open"), levelLoaded) << "the level opens the shutter";
  EXPECT_EQ(std::count_if(r.events().begin(), r.events().end(),
                          [](const auto& e) { return e["kind"] == "shutter" && e["state"] == "closed"; }),
            1);
  EXPECT_EQ(std::count_if(r.events().begin(), r.events().end(),
                          [](const auto& e) { return e["kind"] == "music" && e["clip"] == "stage1music"; }),
            1)
      << "the close callback ran once";
  EXPECT_TRUE(GameManager::instance->inLevel);
  EXPECT_EQ(GameManager::instance->currentLevel, 1);
  EXPECT_FALSE(MenuManager::instance->mainMenu->onScene);
  EXPECT_EQ(run.engine().scenes().GetActiveScene()->name(), "Level_1_1");
}

TEST_F(StartUpTest, ALossInTheFullGameRestartsTheLevelBehindTheShutter) {
  GameRun run;
  run.engine().RunSeconds(3.0);
  auto* ui = run.engine().GetSystem<UiSystem>();
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(ui->ClickObject("Canvas/MainMenu/Play"));
  run.engine().RunSeconds(2.0);
  ASSERT_TRUE(Universe::instance);
  // A reference, not an address: the fresh controller may be allocated where the first one was.
  const Ref<Universe> first = Universe::instance.get();
  // The level's first load is dropped from the recording, so the "scene_loaded" found below is the
  // reload.
  capture.recorder().Clear();
  Universe::instance->isLose = true;  // what the burst of a popped blob does
  run.engine().RunSeconds(2.0);
  const EventRecorder& r = capture.recorder();
  const long lose = Index(r, "lose", "", "");
  const long closed = Index(r, "shutter", "state", "closed");
  const long unloaded = Index(r, "scene_unloaded", "scene", "Level_1_1");
  const long reloaded = Index(r, "scene_loaded", "scene", "Level_1_1");
  ASSERT_GE(closed, 0) << "a loss closes the shutter";
  EXPECT_LT(lose, closed);
  EXPECT_GT(unloaded, closed) << "the level goes only once the screen is covered";
  EXPECT_GT(reloaded, unloaded) << "and comes back fresh";
  EXPECT_GT(Index(r, "shutter", "state", "open"), reloaded);
  ASSERT_TRUE(Universe::instance);
  EXPECT_FALSE(first) << "the first level's controller is gone";
  EXPECT_FALSE(Universe::instance->isLose);
  EXPECT_EQ(GameManager::instance->countOfRestarts, 1);
}

TEST_F(StartUpTest, ABlobLeavingTheLevelInTheFullGameLosesAsAPopDoes) {
  GameRun run;
  run.engine().RunSeconds(3.0);
  auto* ui = run.engine().GetSystem<UiSystem>();
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(ui->ClickObject("Canvas/MainMenu/Play"));
  run.engine().RunSeconds(2.0);
  GameObject* boy = run.engine().Find("BlobBoy");
  ASSERT_NE(boy, nullptr);
  capture.recorder().Clear();
  boy->GetComponent<SoftBody>()->MoveTo({0.0f, -30.0f}, true);  // far below the screen
  run.engine().RunSeconds(2.0);
  const EventRecorder& r = capture.recorder();
  // The events are counted, not just looked up, because the blob may stay out of bounds for many
  // frames while the shutter closes.
  const auto lose = r.OfKind("lose");
  ASSERT_EQ(lose.size(), 1u);
  EXPECT_EQ(lose[0]["reason"], "out_of_bounds");
  const long closed = Index(r, "shutter", "state", "closed");
  ASSERT_GE(closed, 0) << "the loss closes the shutter";
  EXPECT_GT(Index(r, "scene_loaded", "scene", "Level_1_1"), closed) << "and the level comes back fresh";
  EXPECT_EQ(GameManager::instance->countOfRestarts, 1);
}

// Nothing of the main menu's picture is drawn over the play button's label.
TEST_F(StartUpTest, TheTitlePictureLeavesThePlayLabelClear) {
  GameRun run;
  run.engine().RunSeconds(3.0);
  GameObject* label = run.engine().Find("Canvas/MainMenu/Play/Label");
  ASSERT_NE(label, nullptr);
  Vec2 corners[4];
  label->GetComponent<RectTransform>()->GetWorldCorners(corners);
  // Corner 0 is taken as the lower left and corner 2 as the upper right, which is enough to
  // describe an unturned rectangle.
  const Vec2 lo = corners[0], hi = corners[2];
  // A label collapsed to nothing would hardly be covered by a picture, so its height is checked
  // before the overlaps are.
  ASSERT_GT(hi.y - lo.y, 0.3f);
  Scene* content = run.engine().scenes().GetSceneByName("MainMenu");
  ASSERT_NE(content, nullptr);
  int pictures = 0;
  for (SpriteRenderer* sprite : run.engine().FindObjectsOfType<SpriteRenderer>()) {
    // Several scenes are loaded at once; only the sprites of the menu's own scene are compared.
    if (sprite->go().scene() != content) continue;
    ++pictures;
    const Vec2 c = sprite->go().position();
    const Vec2 h = sprite->size * 0.5f;
    // Two boxes are apart as soon as one axis has a gap. A sprite centred at x = 0 with half width
    // 1 ends at 1, so a label starting at 1.2 is clear of it whatever their heights.
    const bool apart = c.x + h.x < lo.x || c.x - h.x > hi.x || c.y + h.y < lo.y || c.y - h.y > hi.y;
    EXPECT_TRUE(apart) << sprite->go().Path() << " covers the label";
  }
  // With no sprite found the loop would check nothing and the test would pass for the wrong
  // reason.
  EXPECT_GT(pictures, 0);
}

TEST(FirstRunTest, OnlyTheFirstRunWritesTheLevelKeys) {
  // The folder outlives both passes of the loop, while the store is opened anew in each. The
  // second run therefore knows only what the first one left on disk.
  TempDir folder("core");
  for (int runNumber = 1; runNumber <= 2; ++runNumber) {
    SCOPED_TRACE(runNumber);
    SqlitePrefStore store(folder.path());
    Prefs::Install(&store);
    {
      // The capture encloses the run, so writes made while the engine shuts down are recorded as
      // well.
      FlowCapture capture(/*prefs=*/true);
      {
        GameRun run;
        run.engine().AddCommitHook([] { Prefs::Commit(); });
        run.engine().RunSeconds(1.0);
      }
      const auto keys = capture.PrefKeys();
      // rfind with position 0 can match at the start only, which makes it a test for the prefix.
      const auto levelKeys = std::count_if(keys.begin(), keys.end(),
                                           [](const std::string& k) { return k.rfind("stage_", 0) == 0; });
      const auto started = std::count(keys.begin(), keys.end(), "started");
      EXPECT_EQ(levelKeys, runNumber == 1 ? 2940 : 0);
      EXPECT_EQ(started, runNumber == 1 ? 1 : 0);
    }
    EXPECT_EQ(Prefs::GetInt("started"), 1);
    // Prefs was given the address of a store local to this pass, so it must let go of it before
    // the store is destroyed.
    Prefs::Install(nullptr);
  }
}

}  // namespace
}  // namespace hs::test
