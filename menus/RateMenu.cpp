#include "menus/RateMenu.h"

#include "core/FlowAudio.h"
#include "core/Progress.h"
#include "menus/SmallDialogs.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Freeze.h"
#include "platform/storage/PrefStore.h"
#include "services/LinksManager.h"
#include "platform/engine/Registry.h"

#include <cmath>

namespace hs {

void RateMenu::Reflect(TypeBuilder<RateMenu>& t) {
  t.Inherit<Menu>();
  t.Field("minutesBeforeAutoShow", &RateMenu::minutesBeforeAutoShow);
  t.Method("Show", &RateMenu::Show);
  t.Method("ShowAuto", &RateMenu::ShowAuto);
  t.Method("ResetTimer", &RateMenu::ResetTimer);
  t.Method("CheckTimer", &RateMenu::CheckTimer);
  t.Method("BT_OK", &RateMenu::BT_OK);
  t.Method("BT_Close", &RateMenu::BT_Close);
  t.Method("a_Hide", &RateMenu::a_Hide);
}

void RateMenu::SetFrozen(bool frozen) {
  if (frozen_ == frozen) return;
  frozen_ = frozen;
  // Closing gives the game its normal speed back, unless something else (a video, a minimised
  // window) still holds it.
  engine().freeze().Set(FreezeReason::RateDialog, frozen);
}

void RateMenu::Show() {
  closing_ = false;
  Menu::Show();
}

void RateMenu::ShowAuto() {
  if (Progress::Rated()) return;
  if (!timerWorks) ResetTimer();
  CheckTimer();
}

void RateMenu::ResetTimer() {
  timerWorks = true;
  // Scene data: a wait that is not a positive number of minutes would ask at every level start.
  double minutes = minutesBeforeAutoShow;
  if (!(std::isfinite(minutes) && minutes > 0.0)) {
    LogError("RATE", Cat("minutesBeforeAutoShow ", minutes, " is not a positive number; waiting ",
                         kDefaultMinutes, " minutes"));
    minutes = minutesBeforeAutoShow = kDefaultMinutes;
  }
  startTime = DateTime::Now().AddMinutes(minutes * countOfShows);
  countOfShows += 1;
}

void RateMenu::CheckTimer() {
  if (startTime.SecondsSince(DateTime::Now()) <= 0.0) {
    SetFrozen(true);
    Show();
    EventLog::Emit("rate_dialog", {{"shown", "auto"}, {"count", countOfShows}});
    ResetTimer();
  } else {
    timerWorks = true;
  }
}

void RateMenu::BT_OK() {
  if (closing_) return;  // a second press while the dialog leaves must not open the store twice
  if (LinksManager* links = LinksManager::instance.get()) links->RateIt();
  BT_Close();
  goToRateIt = true;
}

void RateMenu::BT_Close() {
  if (closing_) return;
  closing_ = true;
  goToRateIt = false;
  flow::Click();
  dialogs::CloseAnimated(*this);
  SetFrozen(false);
}

void RateMenu::a_Hide() { Hide(); }

void RateMenu::OnDisable() {
  // However the panel goes, it never leaves the game frozen behind it.
  SetFrozen(false);
}

void RateMenu::ApplicationPaused(bool paused) {
  if (paused) {
    Prefs::SetString("rateTime", goToRateIt ? DateTime::Now().ToString() : std::string());
    return;
  }
  if (!goToRateIt) return;
  goToRateIt = false;
  const std::string stored = Prefs::GetString("rateTime");
  if (stored.empty()) return;
  const std::optional<DateTime> left = DateTime::Parse(stored);
  if (left && DateTime::Now().SecondsSince(*left) > kRatedAfterSeconds) {
    Progress::SetRated(true);
    EventLog::Emit("rate_dialog", {{"rated", true}});
  }
}

}  // namespace hs
