/*
 * Decides what Escape does: it closes the newest open dialog or, on the bare main menu, opens the
 * quit dialog. Track runs each frame and numbers dialogs in the order they appear, and TopDialog
 * picks the highest number. The host also passes application pauses to the rate menu.
 */
#include "menus/DialogHost.h"

#include "core/FlowAudio.h"
#include "core/GameManager.h"
#include "menus/RateMenu.h"
#include "menus/SmallDialogs.h"
#include "platform/engine/EventLog.h"
#include "platform/input/Input.h"
#include "platform/engine/Registry.h"

#include <array>
#include <limits>

namespace hs {

Ref<DialogHost> DialogHost::instance;

namespace {

// Only menus listed here can be closed by Escape. The order matters as well: dialogs first seen in
// the same Track call are numbered in it, so the later entry counts as newer.
constexpr std::array<Ref<Menu> MenuManager::*, 10> kDialogs = {
    &MenuManager::settingsMenu, &MenuManager::creditsMenu, &MenuManager::quitMenu,
    &MenuManager::rateMenu,     &MenuManager::gdprMenu,    &MenuManager::debugMenu,
    &MenuManager::noteMenu,     &MenuManager::note2Menu,   &MenuManager::note3Menu,
    &MenuManager::awadsMenu,
};

bool ShutterOpen() {
  MenuManager* m = dialogs::Menus();
  const Shutter* s = m ? m->shutter.get() : nullptr;
  // No menu manager or no shutter counts as open, so Escape is not blocked without one.
  return !s || s->state() == Shutter::State::Open;
}

}  // namespace

void DialogHost::Reflect(TypeBuilder<DialogHost>& t) { t.Method("Escape", &DialogHost::Escape); }

void DialogHost::Awake() {
  // The first host keeps the role; a later one does not replace it, and OnDestroy clears the
  // reference only for the host that holds it.
  if (!instance) instance = this;
}

void DialogHost::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

void DialogHost::Track() {
  for (auto field : kDialogs) {
    const Menu* menu = dialogs::MenuOf(field);
    if (!menu) continue;
    if (!menu->onScene) {
      // Forgetting a hidden dialog gives it a fresh number when it returns: settings 1, credits 2,
      // then settings hidden and shown again gets 3 and is on top.
      shownAt_.erase(menu);
    } else if (!shownAt_.contains(menu)) {
      shownAt_[menu] = ++order_;
    }
  }
}

Menu* DialogHost::TopDialog() {
  DialogHost* host = instance.get();
  Menu* top = nullptr;
  long long best = -1;
  for (auto field : kDialogs) {
    Menu* menu = dialogs::MenuOf(field);
    if (!menu || !menu->onScene) continue;
    // A dialog shown since the last look counts as the newest.
    long long at = std::numeric_limits<long long>::max();
    if (host) {
      auto it = host->shownAt_.find(menu);
      if (it != host->shownAt_.end()) at = it->second;
    }
    // With >=, a tie between dialogs not yet numbered goes to the later one in kDialogs.
    if (at >= best) {
      best = at;
      top = menu;
    }
  }
  return top;
}

bool DialogHost::DialogOpen() { return TopDialog() != nullptr; }

bool DialogHost::Escape() {
  // Escape can also be called by name through reflection, outside Update, so the order is brought
  // up to date here first.
  Track();
  if (!ShutterOpen()) return false;  // a screen change is under way
  if (Menu* top = TopDialog()) {
    EventLog::Emit("escape", {{"closes", top->go().name()}});
    // The rate menu closes through its own handler, without the click and animated close used for
    // the other dialogs.
    if (auto* rate = dynamic_cast<RateMenu*>(top)) {
      rate->BT_Close();
    } else {
      flow::Click();
      dialogs::CloseAnimated(*top);
    }
    return true;
  }
  const GameManager* gm = GameManager::instance.get();
  // The main menu can be on screen together with a level, the stage menu or the tree menu; the
  // quit dialog opens only when none of these applies.
  const bool onMainMenu = dialogs::OnScreen(&MenuManager::mainMenu) && !(gm && gm->inLevel) &&
                          !dialogs::OnScreen(&MenuManager::stageMenu) &&
                          !dialogs::OnScreen(&MenuManager::treeMenu);
  if (onMainMenu && dialogs::MenuOf(&MenuManager::quitMenu)) {
    EventLog::Emit("escape", {{"opens", "quit"}});
    flow::Click();
    dialogs::ShowMenu(&MenuManager::quitMenu);
    return true;
  }
  return false;
}

void DialogHost::Update() {
  Track();
  if (Input::GetKeyDown("Escape")) Escape();
}

void DialogHost::OnApplicationPause(bool paused) {
  Menu* menu = dialogs::MenuOf(&MenuManager::rateMenu);
  if (auto* rate = dynamic_cast<RateMenu*>(menu)) rate->ApplicationPaused(paused);
}

}  // namespace hs
