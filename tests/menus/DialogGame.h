// The whole game from the splash with the ad library replaced by the scriptable fake, for the
// tree, note, settings and dialog tests: start-up through the consent dialog, entering a level,
// clicking interface objects by path and pressing keys as a replay does.
#pragma once

#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "core/Shutter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Systems.h"
#include "platform/services/FakeRewardedAds.h"
#include "tests/core/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hs::test {

class DialogGame {
 public:
  explicit DialogGame(const std::string& replayFile = {});
  ~DialogGame();
  DialogGame(const DialogGame&) = delete;
  DialogGame& operator=(const DialogGame&) = delete;

  Engine& engine() { return engine_; }
  FakeRewardedAds& ads() { return *ads_; }

  /// Splash, main scene and main menu, the shutter open (the consent dialog may be up).
  void StartUp();
  /// StartUp, then the consent dialog is put away unanswered, as most tests need the screen free.
  void StartUpWithoutConsentDialog();
  /// Enters level 1 of stage 1 as a level button does; returns once its shutter is open.
  void EnterLevel();
  /// Runs until the shutter has closed and opened again (or gives up after `maxSeconds`).
  void SettleTransition(double maxSeconds = 4.0);
  /// Clicks an interface object by path, as a replay does; false when nothing was clicked.
  bool Click(const std::string& path);
  /// One press of a key: down for a frame, then up.
  void Press(const std::string& key);
  void Run(double seconds) { engine_.RunSeconds(seconds); }

  GameManager& gm() { return *GameManager::instance; }
  MenuManager& menus() { return *MenuManager::instance; }
  Shutter& shutter() { return *menus().shutter; }
  /// The object at `path` is active in the hierarchy.
  bool Shown(const std::string& path);

 private:
  static EngineConfig Config(const std::string& replayFile);
  Engine engine_;
  FakeRewardedAds* ads_ = nullptr;
};

/// A test with a fresh store, captured events and a game run.
class DialogsTest : public ::testing::Test {
 protected:
  int Count(const std::string& kind, const std::string& field = {}, const std::string& value = {});

  ScopedPrefs prefs;
  FlowCapture capture;
  DialogGame game;
};

}  // namespace hs::test
