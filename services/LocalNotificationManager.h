// Reminders that bring the player back: whenever the game goes to the background, every entry of
// the table is scheduled a fixed time after that moment (after cancelling what an earlier visit
// left); whenever the game returns, all pending reminders are cancelled, so none appears while
// the game is in use. The platform's notification service holds and posts them.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hs {

/// The reminder table's record types.
struct TimerMap {
  enum class Unit { Hour = 0, Day = 1, Week = 2, Second = 3 };

  /// One reminder (scene data).
  struct TimerEntry {
    /// Delay, counted in `unit`.
    int time = 0;
    Unit unit = Unit::Second;
    /// Title when localisation is off.
    std::string title;
    /// Body on this desktop (and every platform but Android) when localisation is off.
    std::string descriptions;
    /// Body on Android when localisation is off; kept for scene data.
    std::string descriptions_android;
    /// Localisation keys of the title and the body.
    std::string title_ID_localised;
    std::string descriptions_ID_localised;
  };
};
using TimerEntry = TimerMap::TimerEntry;

class LocalNotificationManager final : public Component {
 public:
  static void Reflect(TypeBuilder<LocalNotificationManager>& t);
  static Ref<LocalNotificationManager> instance;

  /// Take the texts from the localisation table (scene data).
  bool useLocalisation = false;
  /// The schedule, in order (scene data).
  std::vector<TimerEntry> notifications;

  void Awake() override;
  void OnDestroy() override;
  /// Leaving (true): cancel, then schedule every entry. Returning (false): cancel.
  void OnApplicationPause(bool paused) override;

  /// Schedules every entry of `notifications`.
  void SetNotification();
  /// Posts one reminder `seconds` from now.
  void ScheduleNotification(double seconds, const std::string& title, const std::string& description);
  /// Cancels every pending reminder.
  void CancelAllNotification();

  /// An entry's delay in seconds; nothing when it is negative or beyond 32 bits of seconds.
  static std::optional<int32_t> Seconds(const TimerEntry& entry);

 private:
  int nextId_ = 1;
};

}  // namespace hs
