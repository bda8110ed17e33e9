// The desktop analytics back end: every event goes to the local log and to the event log as
// "analytics"; only when a setting names an upload address and the player has consented are the
// events sent there, in batches.
#pragma once

#include "platform/services/Analytics.h"
#include "platform/services/AnalyticsLog.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class HttpClient;

struct LocalAnalyticsSettings {
  std::string uploadUrl;      ///< empty: nothing is ever sent
  int batchSize = 20;         ///< events per upload
  double flushSeconds = 60;   ///< a smaller batch goes after this long
};

class LocalAnalytics final : public AnalyticsService {
 public:
  LocalAnalytics(std::shared_ptr<AnalyticsLog> log, HttpClient* http, LocalAnalyticsSettings settings);
  std::string backendName() const override { return "local"; }
  void CheckAndFixDependencies(std::function<void(int)> done) override { pendingCheck_ = std::move(done); }
  void SetCollectionEnabled(bool enabled) override { enabled_ = enabled; }
  void LogEvent(const std::string& name) override;
  void SetUploadConsent(std::function<bool()> consent) override { consent_ = std::move(consent); }
  void Update(double unscaledNow) override;

  bool collectionEnabled() const { return enabled_; }
  size_t queuedForUpload() const { return queue_.size(); }
  int uploadsSent() const { return uploads_; }

 private:
  bool Consented() const { return consent_ && consent_(); }
  void Flush();
  std::shared_ptr<AnalyticsLog> log_;
  HttpClient* http_;
  LocalAnalyticsSettings settings_;
  std::function<void(int)> pendingCheck_;
  std::function<bool()> consent_;
  bool enabled_ = false;
  std::vector<nlohmann::json> queue_;
  double now_ = 0.0;
  double lastFlush_ = 0.0;
  int uploads_ = 0;
};

}  // namespace hs
