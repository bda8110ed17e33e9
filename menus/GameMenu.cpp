/*
 * Runs the bar over a level: each frame it works out the indicators afresh from the level's
 * controller and the restart count, then lets a key call the same handler as its button. Restart
 * and exit close the drawer and pass a request to the shared level-menu helpers, which choose how
 * the transition runs. The drawer's state is read from the animator's "show" bool, so this class
 * keeps no second copy that could disagree.
 */
#include "menus/GameMenu.h"

#include "core/FlowAudio.h"
#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "level/Universe.h"
#include "menus/LevelMenuSupport.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Freeze.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"

namespace hs {

void GameMenu::Reflect(TypeBuilder<GameMenu>& t) {
  t.Inherit<Menu>();
  t.Field("adsButton", &GameMenu::adsButton);
  t.Field("superFlowerPlate", &GameMenu::superFlowerPlate);
  t.Field("superFlower", &GameMenu::superFlower);
  t.Field("flower1", &GameMenu::flower1);
  t.Field("flower2", &GameMenu::flower2);
  t.Field("flower3", &GameMenu::flower3);
  t.Method("Show", &GameMenu::Show);
  t.Method("BT_Pause", &GameMenu::BT_Pause);
  t.Method("BT_Settings", &GameMenu::BT_Settings);
  t.Method("BT_Restart", &GameMenu::BT_Restart);
  t.Method("BT_Exit", &GameMenu::BT_Exit);
  t.Method("BT_SkipLevel", &GameMenu::BT_SkipLevel);
}

void GameMenu::Show() {
  Menu::Show();
  shownFrame_ = Time::frameCount();
}

void GameMenu::Update() {
  // Comes before the early returns, so the indicators stay current while keys are blocked or the
  // game is frozen.
  RefreshIndicators();
  if (!levelmenu::KeysMayAct(*this, shownFrame_)) return;
  // Only over a level that is being played, and not while anything (a video, a lost focus) froze it.
  if (!levelmenu::PlayedLevel() || engine().freeze().frozen()) return;
  if (levelmenu::PauseKeyDown()) {
    BT_Pause();
  } else if (levelmenu::RestartKeyDown()) {
    BT_Restart();
  }
}

void GameMenu::RefreshIndicators() {
  const Universe* u = levelmenu::PlayedLevel();
  // With no level being played the count is 0, which hides all three flower pictures below.
  const int count = u ? u->countOfStars : 0;
  if (u && u->isSuperStarOnScene) {
    levelmenu::SetShown(superFlowerPlate.get(), true);
    levelmenu::SetShown(superFlower.get(), u->superStarCollected);
  } else {
    levelmenu::SetShown(superFlowerPlate.get(), false);
  }
  // Each picture shows the whole count, so exactly one is up once a flower was collected.
  if (count >= 0 && count <= 3) {
    levelmenu::SetShown(flower1.get(), count == 1);
    levelmenu::SetShown(flower2.get(), count == 2);
    levelmenu::SetShown(flower3.get(), count == 3);
  }
  const GameManager* gm = GameManager::instance.get();
  // The limit itself qualifies: with countRestartsBeforeShowSkip at 3, the third restart is
  // enough. Without a game manager the button stays hidden.
  const bool enoughRestarts = gm && gm->countOfRestarts >= gm->countRestartsBeforeShowSkip;
  levelmenu::SetShown(adsButton.get(), enoughRestarts && levelmenu::RewardedVideoReady());
}

void GameMenu::BT_Pause() {
  flow::Click();
  MenuManager* menus = MenuManager::instance.get();
  if (Menu* pause = menus ? menus->pauseMenu.get() : nullptr) pause->Show();
}

void GameMenu::BT_Settings() {
  flow::Click();
  // Flips whatever the animator holds now, so a drawer closed by CloseDrawer opens on the next
  // press.
  if (Animator* a = ani.get()) a->SetBool("show", !a->GetBool("show"));
}

void GameMenu::CloseDrawer() {
  if (Animator* a = ani.get()) a->SetBool("show", false);
}

void GameMenu::BT_Restart() {
  flow::Click();
  CloseDrawer();
  levelmenu::RequestTransition(StateAfterAd::Restart);
}

void GameMenu::BT_Exit() {
  flow::Click();
  CloseDrawer();
  levelmenu::RequestTransition(StateAfterAd::Exit);
}

void GameMenu::BT_SkipLevel() {
  flow::Click();
  levelmenu::ShowRewardedVideo("skip");
}

}  // namespace hs
