// The desktop attribution back end: each tracked event is written to the local analytics log
// with its token and role, and to the event log as "attribution". Nothing is sent anywhere.
#pragma once

#include "platform/services/AnalyticsLog.h"
#include "platform/services/Attribution.h"

#include <memory>

namespace hs {

class LocalAttribution final : public AttributionService {
 public:
  explicit LocalAttribution(std::shared_ptr<AnalyticsLog> log) : log_(std::move(log)) {}
  std::string backendName() const override { return "local"; }
  void TrackEvent(const std::string& token, const std::string& role) override;
  int tracked() const { return tracked_; }

 private:
  std::shared_ptr<AnalyticsLog> log_;
  int tracked_ = 0;
};

}  // namespace hs
