#include "menus/PauseMenu.h"

#include "core/FlowAudio.h"
#include "core/MenuManager.h"
#include "menus/LevelMenuSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Freeze.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"

namespace hs {

void PauseMenu::Reflect(TypeBuilder<PauseMenu>& t) {
  t.Inherit<Menu>();
  t.Method("Show", &PauseMenu::Show);
  t.Method("Hide", &PauseMenu::Hide);
  t.Method("a_Hide", &PauseMenu::Hide);
  t.Method("BT_UnPause", &PauseMenu::BT_UnPause);
  t.Method("BT_Restart", &PauseMenu::BT_Restart);
  t.Method("BT_Exit", &PauseMenu::BT_Exit);
}

void PauseMenu::SetFrozen(bool frozen) {
  if (frozen_ == frozen) return;
  frozen_ = frozen;
  // One reason among several (a video, a lost focus, a dialog): the engine's freeze keeps them
  // apart, so resuming never unfreezes what something else still holds.
  engine().freeze().Set(FreezeReason::PauseMenu, frozen);
  // The pause menu is one of the reasons that silence the level, so the sound goes with it.
}

void PauseMenu::Show() {
  if (MenuManager* menus = MenuManager::instance.get(); menus && menus->gameMenu) menus->gameMenu->Hide();
  Menu::Show();
  shownFrame_ = Time::frameCount();
  SetFrozen(true);
}

void PauseMenu::Hide() {
  Menu::Hide();
  SetFrozen(false);
}

void PauseMenu::OnDisable() {
  // However the panel goes (its scene torn down, a parent switched off), it takes its freeze along.
  SetFrozen(false);
}

void PauseMenu::Update() {
  if (!levelmenu::KeysMayAct(*this, shownFrame_)) return;
  if (levelmenu::PauseKeyDown()) {
    BT_UnPause();
  } else if (levelmenu::RestartKeyDown()) {
    BT_Restart();
  }
}

void PauseMenu::BT_UnPause() {
  flow::Click();
  if (MenuManager* menus = MenuManager::instance.get(); menus && menus->gameMenu) menus->gameMenu->Show();
  Hide();
}

void PauseMenu::BT_Restart() {
  flow::Click();
  levelmenu::RequestTransition(StateAfterAd::Restart);
}

void PauseMenu::BT_Exit() {
  flow::Click();
  levelmenu::RequestTransition(StateAfterAd::Exit);
}

}  // namespace hs
