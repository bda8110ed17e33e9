#include "core/Menu.h"

#include "core/AnimatorCalls.h"
#include "core/FlowAudio.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Registry.h"

namespace hs {

void Menu::Reflect(TypeBuilder<Menu>& t) {
  t.Method("Show", &Menu::Show);
  t.Method("Hide", &Menu::Hide);
  t.Method("BT_Close", &Menu::BT_Close);
  // The end of a menu's closing animation; menus with a hide step of their own register theirs.
  t.Method("a_Hide", &Menu::Hide);
}

void Menu::Awake() { ani = flow::FindAnimator(go()); }

// The events mark changes only: transitions hide menus that may already be hidden.
void Menu::Show() {
  const bool wasShown = onScene && go().activeSelf();
  onScene = true;
  go().SetActive(true);
  if (!wasShown) EventLog::Emit("menu_shown", {{"menu", go().name()}});
}

void Menu::Hide() {
  const bool wasHidden = !onScene && !go().activeSelf();
  onScene = false;
  go().SetActive(false);
  if (!wasHidden) EventLog::Emit("menu_hidden", {{"menu", go().name()}});
}

void Menu::BT_Close() {
  flow::Click();
  flow::SetIntegerParameter(ani.get(), "state", 1);
}

}  // namespace hs
