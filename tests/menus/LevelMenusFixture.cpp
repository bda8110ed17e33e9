/*
 * Boots the whole game headless and drives its menus for tests. The constructor creates the
 * systems, swaps in the fake ads if asked and queues up the Preloader scene; StartUp then has to
 * run before Enter, Win or the menu accessors, which reach the game through singletons whose
 * presence it asserts. The helpers tick the engine themselves, so a test moves game time forward
 * by calling them. Trail and Count turn the recorded events into values a test can compare.
 */
#include "tests/menus/LevelMenusFixture.h"
#include "tests/menus/GameInput.h"

#include "app/GameRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/UiSystem.h"
#include "services/AdsManager.h"

#include <algorithm>

namespace hs::test {

EngineConfig MenuGame::Config(const std::string& replayFile) {
  RegisterGameComponents();
  EngineConfig c;
  c.headless = true;
  c.drawNothing = true;
  c.replayFile = replayFile;
  return c;
}

MenuGame::MenuGame(const std::string& replayFile, bool fakeAds) : engine_(Config(replayFile)) {
  SystemFactories::CreateAll(engine_);
  if (fakeAds) {
    auto fake = std::make_unique<FakeRewardedAds>();
    ads_ = fake.get();
    // SetAds takes over the unique_ptr, so the raw pointer has to be read before the move; ads_
    // only observes the fake and must not delete it.
    PlatformServices::Of(engine_).SetAds(std::move(fake));
  }
  engine_.scenes().LoadScene("Preloader", LoadSceneMode::Single);
}

MenuGame::~MenuGame() { Input::ReleaseAll(); }

void MenuGame::StartUp() {
  // A returning player: a first run's consent dialog would cover the main menu (it has tests of its own).
  Prefs::SetInt("gdpr", 1);
  engine_.RunSeconds(1.0);
  ASSERT_TRUE(AdsManager::instance && GameManager::instance && MenuManager::instance);
  // The remote flag lets the library start at the next one-second check.
  AdsManager::instance->isAdsAllowed = true;
  engine_.RunSeconds(2.0);
  if (ads_) {
    ads_->FireInitialized();
    ASSERT_TRUE(ads_->listening());
  }
  ASSERT_EQ(shutter().state(), Shutter::State::Open);
}

void MenuGame::SetVideoReady(bool ready) {
  ASSERT_NE(ads_, nullptr);
  ads_->adReady = ready;
  if (ready) ads_->FireLoaded();
}

void MenuGame::Enter(int stage, int number) {
  // Only levels 1 to 6 of stage 1 are loaded by their own number: Enter(1, 4) calls LoadLevel(4),
  // while Enter(2, 4) calls LoadLevel(1).
  const bool ownScene = stage == 1 && number >= 1 && number <= 6;
  menus().mainMenu->Hide();
  menus().gameMenu->Show();
  gm().currentStage = stage;
  gm().LoadLevel(ownScene ? number : 1);
  engine_.RunSeconds(0.7);
  ASSERT_NE(level(), nullptr);
  // Written again after the load, because LoadLevel may have been given 1: after Enter(2, 4) the
  // current level must read 4.
  gm().currentStage = stage;
  gm().currentLevel = number;
  ASSERT_EQ(shutter().state(), Shutter::State::Open);
}

void MenuGame::Win(int stars, bool superOnScene, bool superCollected) {
  ASSERT_NE(level(), nullptr);
  level()->countOfStars = stars;
  level()->isSuperStarOnScene = superOnScene;
  level()->superStarCollected = superCollected;
  level()->isWin = true;
  // The haul and the win flag are all in place before the first tick. The loop gives up after 120
  // ticks, and the assertion below reports it.
  for (int i = 0; i < 120 && !menus().winMenu->onScene; ++i) engine_.Tick();
  ASSERT_TRUE(menus().winMenu->onScene);
}

bool MenuGame::Click(const std::string& path) {
  return ClickPath(engine_, path);
}

void MenuGame::Press(const std::string& key) {
  PressKey(engine_, key);
}

void MenuGame::SettleTransition(double maxSeconds) {
  SettleShutter(engine_, shutter(), maxSeconds);
}

bool MenuGame::Shown(const std::string& path) {
  return ShownInHierarchy(engine_, path);
}

// Each entry is the kind plus the first field present in the fixed order below, so a shutter event
// whose state is closing gives "shutter:closing". Non-string values are written as JSON text.
std::vector<std::string> LevelMenusTest::Trail(const std::vector<std::string>& kinds) {
  std::vector<std::string> out;
  for (const auto& e : capture.recorder().events()) {
    const std::string kind = e["kind"];
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) continue;
    std::string what = kind;
    for (const char* field : {"event", "role", "state", "menu", "why", "n"}) {
      if (e.contains(field)) {
        what += ":" + (e[field].is_string() ? e[field].get<std::string>() : e[field].dump());
        break;
      }
    }
    out.push_back(what);
  }
  return out;
}

// An empty field counts every event of the kind. Otherwise only string values can match, so a
// numeric field adds nothing.
int LevelMenusTest::Count(const std::string& kind, const std::string& field, const std::string& value) {
  int n = 0;
  for (const auto& e : capture.recorder().OfKind(kind)) {
    if (field.empty() || (e.contains(field) && e[field].is_string() && e[field] == value)) ++n;
  }
  return n;
}

}  // namespace hs::test
