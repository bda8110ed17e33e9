// Reminders on the desktop: the schedule is kept here, on the local clock (DateTime, which tests
// can freeze), and each reminder that falls due is handed to a poster. The libnotify poster talks
// to the desktop's notification service over the session bus on a worker thread of its own, so
// a slow or missing bus never holds up a frame. When no service is reachable the game says so in
// one log line and drops the reminders quietly from then on.
#pragma once

#include "platform/os/DateTime.h"
#include "platform/services/LocalNotifications.h"

#include <functional>
#include <memory>
#include <vector>

namespace hs {

class LazyLibraryBase;

/// Shows one notification now. `done(true)` once shown, `done(false, why)` when the service
/// could not be reached; `done` runs on the main thread, from a later Poll.
class NotificationPoster {
 public:
  virtual ~NotificationPoster() = default;
  virtual void Post(const LocalNotification& notification, std::function<void(bool, const std::string&)> done) = 0;
  /// Delivers answers on the main thread.
  virtual void Poll() = 0;
};

/// The desktop's notification service through libnotify, on a worker thread. libnotify is
/// opened with the first reminder; when it cannot be, that reminder fails with the reason.
std::unique_ptr<NotificationPoster> CreateLibnotifyPoster(const std::string& appName);
/// The libnotify the libnotify posters open (for tests).
LazyLibraryBase& NotifyLibrary();
/// Shows nothing and reports every reminder as shown: a run without a window (tests, bots)
/// never puts notifications on the desktop it runs on; due reminders reach the event log only.
std::unique_ptr<NotificationPoster> CreateSilentPoster();

class DesktopNotifications final : public LocalNotifications {
 public:
  explicit DesktopNotifications(std::unique_ptr<NotificationPoster> poster);
  ~DesktopNotifications() override;

  std::string backendName() const override { return "desktop"; }
  void Schedule(const LocalNotification& notification) override;
  void CancelAll() override;
  void Poll() override;

  /// Reminders still waiting to fall due.
  size_t pendingCount() const { return pending_.size(); }
  /// False once the service was found unreachable.
  bool reachable() const { return reachable_; }

 private:
  struct Pending {
    LocalNotification notification;
    DateTime due;
  };
  std::unique_ptr<NotificationPoster> poster_;
  std::vector<Pending> pending_;
  bool reachable_ = true;
};

}  // namespace hs
