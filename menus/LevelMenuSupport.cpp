/*
 * Gathers the checks and requests that the level menus share, as free functions that keep no
 * state. Those that need a manager look it up on each call and cope with its absence. A menu asks
 * KeysMayAct and PlayedLevel before it acts on a key, and leaving the level then goes through
 * RequestTransition.
 */
#include "menus/LevelMenuSupport.h"

#include "core/GameManager.h"
#include "core/Menu.h"
#include "core/MenuManager.h"
#include "core/Shutter.h"
#include "level/Universe.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "services/AdsManager.h"

namespace hs::levelmenu {

Universe* PlayedLevel() {
  Universe* u = Universe::instance.get();
  if (!u || !GameManager::instance) return nullptr;
  // The menu scenes ("MainMenu", "Map", "Tree") carry a controller too; only a level counts.
  const Scene* scene = u->go().scene();
  // Searching backwards from position 0 tests only the start of the name: "Level_7" passes, "Map"
  // does not.
  if (!scene || scene->name().rfind("Level_", 0) != 0) return nullptr;
  return u;
}

std::optional<std::vector<int>> StarList(int count) {
  switch (count) {
    case 0: return std::vector<int>{0, 0, 0};
    case 1: return std::vector<int>{1, 0, 0};
    case 2: return std::vector<int>{1, 1, 0};
    case 3: return std::vector<int>{1, 1, 1};
    default: return std::nullopt;
  }
}

void RequestTransition(StateAfterAd state) {
  if (AdsManager* ads = AdsManager::instance.get()) {
    ads->ShowInterstitial(state);
    // The manager has the request now; going on would run the direct action below as well.
    return;
  }
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  switch (state) {
    case StateAfterAd::Next: gm->Ads_Next(); break;
    case StateAfterAd::Restart: gm->Ads_Restart(); break;
    case StateAfterAd::Exit: gm->Ads_Exit(); break;
  }
}

bool RewardedVideoReady() {
  const AdsManager* ads = AdsManager::instance.get();
  return ads && ads->IsRewardedVideoReady();
}

void ShowRewardedVideo(const std::string& gift) {
  if (AdsManager* ads = AdsManager::instance.get()) ads->ShowRewardedVideo(gift);
}

bool KeysMayAct(const Menu& menu, long long shownFrame) {
  // A menu shown in frame 500 first accepts keys in frame 501.
  if (!menu.onScene || shownFrame >= Time::frameCount()) return false;
  const MenuManager* menus = MenuManager::instance.get();
  // Without a registry or a shutter there is no curtain to wait for, so the keys may act.
  const Shutter* shutter = menus ? menus->shutter.get() : nullptr;
  // Closing or closed means a transition is under way; opening means the screen is ready.
  return !shutter || shutter->state() == Shutter::State::Open || shutter->state() == Shutter::State::Opening;
}

bool RestartKeyDown() { return Input::GetKeyDown("R"); }

bool PauseKeyDown() { return Input::GetKeyDown("Escape"); }

bool NextKeyDown() { return Input::GetKeyDown("Return") || Input::GetKeyDown("Keypad Enter"); }

void SetShown(GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace hs::levelmenu
