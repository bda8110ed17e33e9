/*
 * Button handlers for the debug tools, most of them thin calls into the ads, progress and
 * preference code. The stored "debug" value is the single source for the mark, so whatever may
 * change it here calls ShowMark afterwards.
 */
#include "menus/DebugMenu.h"

#include "core/FlowAudio.h"
#include "core/Progress.h"
#include "menus/SmallDialogs.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/CanvasGroup.h"
#include "services/AdsManager.h"
#include "platform/engine/Registry.h"

namespace hs {

void DebugMenu::Reflect(TypeBuilder<DebugMenu>& t) {
  t.Inherit<Menu>();
  t.Field("fps", &DebugMenu::fps);
  t.Field("debugModeMark", &DebugMenu::debugModeMark);
  t.Method("Show", &DebugMenu::Show);
  t.Method("BT_Ads", &DebugMenu::BT_Ads);
  t.Method("BT_DebugMode", &DebugMenu::BT_DebugMode);
  t.Method("BT_FPS", &DebugMenu::BT_FPS);
  t.Method("BT_ClearProgress", &DebugMenu::BT_ClearProgress);
  t.Method("BT_DisableMenu", &DebugMenu::BT_DisableMenu);
  t.Method("BT_OpenLevels", &DebugMenu::BT_OpenLevels);
  t.Method("BT_CrossPromo", &DebugMenu::BT_CrossPromo);
}

void DebugMenu::Show() {
  Menu::Show();
  ShowMark();
}

void DebugMenu::ShowMark() {
  // Only the exact value 1 counts as on; the mark object is optional.
  if (GameObject* mark = debugModeMark.get()) mark->SetActive(Prefs::GetInt("debug") == 1);
}

void DebugMenu::BT_Ads() {
  if (AdsManager* ads = AdsManager::instance.get()) {
    ads->ShowTestAds();
  } else {
    LogError("DEBUG", "no advertising manager for the test screen");
  }
}

void DebugMenu::BT_DebugMode() {
  const int d = Prefs::GetInt("debug");
  // Any value other than 1 becomes 1. The event below reports the new state, since d still holds
  // the old one: d = 0 stores 1 and emits true.
  Prefs::SetInt("debug", d != 1 ? 1 : 0);
  ShowMark();
  EventLog::Emit("debug_mode", {{"on", d != 1}});
}

void DebugMenu::BT_FPS() {
  // Flips the counter's own active flag, whatever the state of its parents.
  if (GameObject* counter = fps.get()) counter->SetActive(!counter->activeSelf());
}

void DebugMenu::BT_ClearProgress() {
  Progress::Clear();
  // Clearing the saved keys affects "debug" too, so the mark is read again while the menu stays
  // open.
  ShowMark();
}

void DebugMenu::BT_DisableMenu() {
  Menu* game = dialogs::MenuOf(&MenuManager::gameMenu);
  // A missing menu and a missing group both end in the same log line.
  CanvasGroup* group = game ? game->GetComponent<CanvasGroup>() : nullptr;
  if (!group) {
    LogError("DEBUG", "the in-level menu has no canvas group to fade");
    return;
  }
  group->alpha = 0.0f;
}

void DebugMenu::BT_OpenLevels() { Progress::OpenAllProgress(); }

}  // namespace hs
