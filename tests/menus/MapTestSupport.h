// The game's own main scene, headless, with the stage map and its level lists: a save that the
// test prepares, clicks on interface objects by path, and drags fed through the input layer as a
// finger would make them.
#pragma once

#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "menus/LevelButton.h"
#include "menus/SwipeMenu.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "tests/core/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hs::test {

class MapFixture : public ::testing::Test {
 protected:
  MapFixture();
  ~MapFixture() override;

  /// Builds the engine and loads the main scene; the main menu is up after the first frames.
  /// `prepare` runs on the fresh save first (after its first-run keys exist).
  void Start(const std::function<void()>& prepare = {});
  /// Opens level 2 of stage 1 the way a win of level 1 does, with the flowers given.
  static void WinFirstLevel(std::vector<int> stars = {1, 0, 0});
  /// From the main menu (a player who won a level) to the map, shutter open and settled.
  void GoToMap();

  Engine& engine() { return *engine_; }
  MenuManager& menus() { return *MenuManager::instance; }
  SwipeMenu& mapCarousel();
  GameObject& Object(const std::string& path);
  LevelButton& MapButton(int world, int level);

  /// Clicks an interface object by path, as a replay does; false when nothing took the click.
  bool Click(const std::string& path);
  /// A finger comes down at `from` (screen pixels), moves evenly to `to` over `seconds` and,
  /// unless `lift` is false, lifts on the next frame.
  void Drag(Vec2 from, Vec2 to, double seconds, bool lift = true);
  /// Lifts the finger of an unfinished Drag.
  void Lift();
  void Run(double seconds) { engine_->RunSeconds(seconds); }

  /// Position of the first event of `kind` whose `field` is `value`, from `after` on; -1 if none.
  long Index(const std::string& kind, const std::string& field, const std::string& value, long after = 0);
  long Count(const std::string& kind);
  /// The row of the map's plates: local x.
  float RowX();

  ScopedPrefs prefs;
  FlowCapture capture;
  /// The headless picture, in pixels; set before Start.
  int screenWidth = 540;
  int screenHeight = 960;
  /// Another data folder for the game (scenes, prefabs …); empty: the game's own. Set before Start.
  std::string dataDir;

 private:
  std::unique_ptr<Engine> engine_;
  long long finger_ = 0;
  Vec2 fingerAt_;
};

}  // namespace hs::test
