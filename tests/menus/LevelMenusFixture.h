// The whole game from the splash, as the program runs it, with the ad library replaced by the
// scriptable fake; helpers to enter a level as a level button does, to win it with a given
// haul, to press keys and to click interface objects by path as a replay does.
#pragma once

#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "core/Shutter.h"
#include "level/Universe.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Systems.h"
#include "platform/services/FakeRewardedAds.h"
#include "tests/core/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hs::test {

class MenuGame {
 public:
  /// `replayFile` (optional) is played as the program plays `--replay`; `fakeAds` swaps in the fake.
  explicit MenuGame(const std::string& replayFile = {}, bool fakeAds = true);
  ~MenuGame();
  MenuGame(const MenuGame&) = delete;
  MenuGame& operator=(const MenuGame&) = delete;

  Engine& engine() { return engine_; }
  /// The fake ad library (nullptr without `fakeAds`).
  FakeRewardedAds* ads() { return ads_; }

  /// Splash, main scene and main menu; the ad library started and listening (no video yet).
  void StartUp();
  /// A video is loaded (true) or gone (false), as the library reports it.
  void SetVideoReady(bool ready);
  /// Enters a level as a level button does and waits until its shutter is open. Levels without a
  /// scene of their own are played on Level_1_1's scene under the asked-for number.
  void Enter(int stage, int number);
  /// The blobs meet with this haul; returns once the win menu is up (its reveal still to come).
  void Win(int stars, bool superOnScene = false, bool superCollected = false);
  /// Clicks an interface object by path, as a replay does; false when nothing was clicked.
  bool Click(const std::string& path);
  /// One press of a key: down for a frame, then up.
  void Press(const std::string& key);
  /// Runs until the shutter has closed, the level changed and the shutter is open again (or gives up).
  void SettleTransition(double maxSeconds = 4.0);

  GameManager& gm() { return *GameManager::instance; }
  MenuManager& menus() { return *MenuManager::instance; }
  Shutter& shutter() { return *menus().shutter; }
  Universe* level() { return Universe::instance.get(); }
  /// The object at `path` is active in the hierarchy.
  bool Shown(const std::string& path);

 private:
  static EngineConfig Config(const std::string& replayFile);
  Engine engine_;
  FakeRewardedAds* ads_ = nullptr;
};

/// A test with a fresh store, captured events and a game run.
class LevelMenusTest : public ::testing::Test {
 protected:
  void SetUp() override { game.StartUp(); }

  /// Kinds (and the telling field) of the events since the last Clear, in order, among `kinds`.
  std::vector<std::string> Trail(const std::vector<std::string>& kinds);
  int Count(const std::string& kind, const std::string& field = {}, const std::string& value = {});

  ScopedPrefs prefs;
  FlowCapture capture;
  MenuGame game;
};

}  // namespace hs::test
