/*
 * Schedules the reminder table when the game is paused and clears it on return. OnApplicationPause
 * leads to SetNotification, which turns each entry into seconds, picks its texts and passes them
 * to ScheduleNotification. The platform service holds the pending reminders; this class keeps just
 * the table and an id counter.
 */
#include "services/LocalNotificationManager.h"

#include "localisation/LocalisationManager.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/PlatformServices.h"

#include <limits>

namespace hs {

Ref<LocalNotificationManager> LocalNotificationManager::instance;

void LocalNotificationManager::Reflect(TypeBuilder<LocalNotificationManager>& t) {
  t.Field("useLocalisation", &LocalNotificationManager::useLocalisation);
  t.Field("notifications", &LocalNotificationManager::notifications);
  t.Method("SetNotification", &LocalNotificationManager::SetNotification);
  t.Method("CancelAllNotification", &LocalNotificationManager::CancelAllNotification);
}

void LocalNotificationManager::Awake() { instance = this; }

void LocalNotificationManager::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

void LocalNotificationManager::OnApplicationPause(bool paused) {
  // Cancelling comes first in both cases. Done after scheduling, it would remove the new
  // reminders; left out, repeated pauses would pile up copies, since SetNotification cancels
  // nothing itself.
  CancelAllNotification();
  if (paused) SetNotification();
}

std::optional<int32_t> LocalNotificationManager::Seconds(const TimerEntry& e) {
  int64_t factor = 1;
  switch (e.unit) {
    case TimerMap::Unit::Hour: factor = 3600; break;
    case TimerMap::Unit::Day: factor = 86400; break;
    case TimerMap::Unit::Week: factor = 604800; break;
    case TimerMap::Unit::Second: factor = 1; break;
  }
  // Multiplying in 64 bits keeps the product exact for any `time`, so the range test sees the true
  // delay. For example, 3550 weeks are 2147040000 seconds and fit, while 3551 weeks are 2147644800
  // and give nothing.
  const int64_t seconds = static_cast<int64_t>(e.time) * factor;
  if (seconds < 0 || seconds > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(seconds);
}

void LocalNotificationManager::SetNotification() {
  for (const TimerEntry& e : notifications) {
    const auto seconds = Seconds(e);
    if (!seconds) {
      // A wrapped-round delay would post at once or never; leave that one out.
      LogError("NOTIFY", Cat("reminder \"", e.title_ID_localised.empty() ? e.title : e.title_ID_localised,
                             "\" has a delay outside 0 to 2^31 seconds; not scheduled"));
      continue;
    }
    std::string title = e.title;
    std::string body = e.descriptions;
    if (useLocalisation) {
      // The language chosen at the moment of leaving; a missing key keeps the fixed text.
      if (auto t = LocalisationManager::GetValue(e.title_ID_localised)) title = *t;
      if (auto d = LocalisationManager::GetValue(e.descriptions_ID_localised)) body = *d;
    }
    ScheduleNotification(*seconds, title, body);
  }
}

void LocalNotificationManager::ScheduleNotification(double seconds, const std::string& title,
                                                    const std::string& description) {
  LocalNotification n;
  // The counter is not reset by a cancel, so an id is not used again during this component's life.
  n.id = nextId_++;
  n.title = title;
  n.text = description;
  n.fireInSeconds = seconds;
  PlatformServices::Of(engine()).notifications().Schedule(n);
  EventLog::Emit("reminder", {{"state", "scheduled"}, {"id", n.id}, {"seconds", seconds}, {"title", title}});
}

void LocalNotificationManager::CancelAllNotification() {
  // This also clears reminders posted by direct calls to ScheduleNotification, not just those from
  // the table.
  PlatformServices::Of(engine()).notifications().CancelAll();
  EventLog::Emit("reminder", {{"state", "cancelled"}});
}

}  // namespace hs
