// Local reminder notifications, scheduled when the game goes to the background and cancelled
// when it returns. The desktop back end keeps the schedule itself and hands each reminder to the
// desktop's notification service when it is due, while the game still runs in the background.
#pragma once

#include <string>

namespace hs {

struct LocalNotification {
  int id = 0;
  std::string title;
  std::string text;
  double fireInSeconds = 0.0;  ///< from now
};

class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  virtual std::string backendName() const = 0;
  virtual void Schedule(const LocalNotification& notification) = 0;
  virtual void CancelAll() = 0;
  /// Once a frame on the main thread: posts what is due and delivers the service's answers.
  virtual void Poll() {}
};

/// No notification service: each call logs one line.
class NullLocalNotifications final : public LocalNotifications {
 public:
  std::string backendName() const override { return "none"; }
  void Schedule(const LocalNotification& notification) override;
  void CancelAll() override;
};

}  // namespace hs
