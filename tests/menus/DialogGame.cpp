/*
 * Runs a whole headless game for dialog tests. The constructor sets up the engine, installs the
 * fake ads and loads the splash scene. StartUp must then run before the managers are used, and
 * EnterLevel comes after it.
 */
#include "tests/menus/DialogGame.h"
#include "tests/menus/GameInput.h"

#include "app/GameRegistry.h"
#include "level/Universe.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/UiSystem.h"

namespace hs::test {

EngineConfig DialogGame::Config(const std::string& replayFile) {
  // Runs while engine_ is being initialised, so the components are registered before the engine
  // exists.
  RegisterGameComponents();
  EngineConfig c;
  c.headless = true;
  c.drawNothing = true;
  c.replayFile = replayFile;
  return c;
}

DialogGame::DialogGame(const std::string& replayFile) : engine_(Config(replayFile)) {
  SystemFactories::CreateAll(engine_);
  auto fake = std::make_unique<FakeRewardedAds>();
  // The services take ownership of the fake; ads_ only borrows it, so the pointer must be taken
  // before the move.
  ads_ = fake.get();
  PlatformServices::Of(engine_).SetAds(std::move(fake));
  engine_.scenes().LoadScene("Preloader", LoadSceneMode::Single);
}

// Input is static and outlives this game, so held keys would leak into the next test.
DialogGame::~DialogGame() { Input::ReleaseAll(); }

void DialogGame::StartUp() {
  // The splash covers the screen for two seconds.
  engine_.RunSeconds(2.2);
  ASSERT_TRUE(GameManager::instance && MenuManager::instance);
  ASSERT_EQ(shutter().state(), Shutter::State::Open);
}

void DialogGame::StartUpWithoutConsentDialog() {
  StartUp();
  if (menus().gdprMenu) menus().gdprMenu->Hide();
}

void DialogGame::EnterLevel() {
  menus().mainMenu->Hide();
  if (menus().gameMenu) menus().gameMenu->Show();
  gm().currentStage = 1;
  gm().LoadLevel(1);
  engine_.RunSeconds(0.7);
  ASSERT_NE(Universe::instance.get(), nullptr);
}

void DialogGame::SettleTransition(double maxSeconds) {
  SettleShutter(engine_, shutter(), maxSeconds);
}

bool DialogGame::Click(const std::string& path) {
  return ClickPath(engine_, path);
}

void DialogGame::Press(const std::string& key) {
  PressKey(engine_, key);
}

bool DialogGame::Shown(const std::string& path) {
  return ShownInHierarchy(engine_, path);
}

int DialogsTest::Count(const std::string& kind, const std::string& field, const std::string& value) {
  int n = 0;
  for (const auto& e : capture.recorder().OfKind(kind)) {
    // An empty field counts every event of the kind; otherwise a missing or non-string value is no
    // match.
    if (field.empty() || (e.contains(field) && e[field].is_string() && e[field] == value)) ++n;
  }
  return n;
}

}  // namespace hs::test
