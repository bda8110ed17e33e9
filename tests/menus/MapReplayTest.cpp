// The whole game from the splash, driven by a committed replay as a player would drive it: play
// from the main menu to the map, a drag to the second world and back, and a press on level 2.
#include "app/GameRegistry.h"
#include "core/Progress.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Systems.h"
#include "platform/storage/PrefStore.h"
#include "tests/core/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace hs::test {
namespace {

long Find(const EventRecorder& r, const std::string& kind, const std::string& field, const nlohmann::json& value,
          long after = 0) {
  const auto& events = r.events();
  for (size_t i = static_cast<size_t>(after); i < events.size(); ++i) {
    if (events[i]["kind"] == kind && events[i].value(field, nlohmann::json()) == value) return static_cast<long>(i);
  }
  return -1;
}

TEST(MapReplayTest, ClicksAndDragsOnTheMapReachTheSecondLevel) {
  ScopedPrefs prefs;
  FlowCapture capture;
  RegisterGameComponents();
  Progress::Init();
  Progress::SaveLevel(1, 1, true, {1, 1, 0}, 0, 0);  // the first level won with two flowers
  Prefs::SetInt("gdpr", 1);                             // and consent given on the first run
  EngineConfig c;
  c.headless = true;
  c.drawNothing = true;
  c.replayFile = (std::filesystem::path(HS_TEST_FIXTURES) / "menus" / "replays" / "Map_Drag_To_1_2.json").string();
  {
    Engine engine(c);
    SystemFactories::CreateAll(engine);
    engine.scenes().LoadScene("Preloader", LoadSceneMode::Single);
    engine.RunSeconds(8.5);
    const EventRecorder& r = capture.recorder();
    const long map = Find(r, "scene_loaded", "scene", "Map");
    const long toWorld2 = Find(r, "carousel_slide", "plate", 1, map);
    const long backToWorld1 = Find(r, "carousel_slide", "plate", 0, toWorld2);
    const long press = Find(r, "click", "object", "Canvas/StageMenu/Row/World1/Levels/Level2", backToWorld1);
    const long level = Find(r, "scene_loaded", "scene", "Level_1_2", press);
    EXPECT_GE(map, 0);
    EXPECT_GT(toWorld2, map);
    EXPECT_GT(backToWorld1, toWorld2);
    EXPECT_GT(press, backToWorld1);
    EXPECT_GT(level, press);
    EXPECT_GT(Find(r, "shutter", "state", "open", level), level);
    EXPECT_EQ(engine.scenes().GetActiveScene()->name(), "Level_1_2");
    EXPECT_FALSE(engine.scenes().IsLoaded("Map"));
  }
}

TEST(MapReplayTest, AFreshSavesFirstWinLeadsToTheMapAndOnToTheSecondLevel) {
  ScopedPrefs prefs;
  FlowCapture capture;
  RegisterGameComponents();
  // Nothing won yet; consent was given (a first run's consent dialog has tests of its own).
  Prefs::SetInt("gdpr", 1);
  EngineConfig c;
  c.headless = true;
  c.drawNothing = true;
  c.replayFile =
      (std::filesystem::path(HS_TEST_FIXTURES) / "menus" / "replays" / "Play_1_1_Win_Map_1_2.json").string();
  Engine engine(c);
  SystemFactories::CreateAll(engine);
  engine.scenes().LoadScene("Preloader", LoadSceneMode::Single);
  engine.RunSeconds(13.5);
  const EventRecorder& r = capture.recorder();
  const long first = Find(r, "scene_loaded", "scene", "Level_1_1");
  const long win = Find(r, "win_menu", "stars", 3, first);
  const long map = Find(r, "scene_loaded", "scene", "Map", win);
  const long toWorld2 = Find(r, "carousel_slide", "plate", 1, map);
  const long back = Find(r, "carousel_slide", "plate", 0, toWorld2);
  const long second = Find(r, "scene_loaded", "scene", "Level_1_2", back);
  EXPECT_GE(first, 0);
  EXPECT_GT(win, first);
  EXPECT_GT(map, win);
  EXPECT_GT(toWorld2, map);
  EXPECT_GT(back, toWorld2);
  EXPECT_GT(second, back);
  EXPECT_EQ(Progress::LoadLevel(1, 1, "star3"), 1);
  EXPECT_EQ(engine.scenes().GetActiveScene()->name(), "Level_1_2");
}

}  // namespace
}  // namespace hs::test
