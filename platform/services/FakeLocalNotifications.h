// A notification service for tests: it records what was scheduled and cancelled, in order.
#pragma once

#include "platform/services/LocalNotifications.h"

#include <vector>

namespace hs {

class FakeLocalNotifications final : public LocalNotifications {
 public:
  struct Call {
    bool cancel = false;  ///< a CancelAll; otherwise a Schedule of `notification`
    LocalNotification notification;
  };
  std::string backendName() const override { return "fake"; }
  void Schedule(const LocalNotification& n) override {
    calls.push_back({false, n});
    pending.push_back(n);
  }
  void CancelAll() override {
    calls.push_back({true, {}});
    pending.clear();
  }

  std::vector<Call> calls;
  std::vector<LocalNotification> pending;  ///< scheduled since the last CancelAll
};

}  // namespace hs
