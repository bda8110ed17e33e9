/*
 * Screen-change helpers that fall back to an immediate change when the shutter or closing
 * animation is unavailable.
 */
#include "menus/SmallDialogs.h"

#include "core/AnimatorCalls.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace hs::dialogs {

MenuManager* Menus() { return MenuManager::instance.get(); }

bool OnScreen(Ref<Menu> MenuManager::*field) {
  const Menu* menu = MenuOf(field);
  return menu && menu->onScene;
}

void CloseShutterWith(Shutter::Delegate after) {
  MenuManager* m = Menus();
  // Null when either the registry or its shutter is missing; both take the fallback.
  if (Shutter* shutter = m ? m->shutter.get() : nullptr) {
    shutter->Show(std::move(after), 0.0f);
    return;
  }
  LogError("MENUS", "no shutter; changing screens without it");
  after();
}

void CloseAnimated(Menu& menu) {
  if (flow::CanPlay(menu.ani.get(), "hide")) {
    flow::SetIntegerParameter(menu.ani.get(), "state", 1);
  } else {
    // Setting "state" alone would leave the menu up with no animation to end.
    menu.Hide();
  }
}

}  // namespace hs::dialogs
