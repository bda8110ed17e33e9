#include "platform/services/LocalAnalytics.h"

#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/os/DateTime.h"

namespace hs {

LocalAnalytics::LocalAnalytics(std::shared_ptr<AnalyticsLog> log, HttpClient* http, LocalAnalyticsSettings settings)
    : log_(std::move(log)), http_(http), settings_(std::move(settings)) {
  if (settings_.batchSize < 1) settings_.batchSize = 1;
}

void LocalAnalytics::LogEvent(const std::string& name) {
  // Until collection is on, the service keeps nothing, as the real libraries do.
  if (!enabled_) return;
  EventLog::Emit("analytics", {{"event", name}});
  nlohmann::json record = {{"type", "analytics"}, {"event", name}, {"time", DateTime::Now().ToString()}};
  if (log_) log_->Append(record);
  // Only events the player agreed to share are ever queued; consent is asked again at sending.
  if (!settings_.uploadUrl.empty() && http_ && Consented()) {
    queue_.push_back(std::move(record));
    if (static_cast<int>(queue_.size()) >= settings_.batchSize) Flush();
  }
}

void LocalAnalytics::Update(double unscaledNow) {
  now_ = unscaledNow;
  if (auto done = std::move(pendingCheck_)) {
    pendingCheck_ = nullptr;
    done(kDependencyAvailable);
  }
  if (!queue_.empty() && now_ - lastFlush_ >= settings_.flushSeconds) Flush();
}

void LocalAnalytics::Flush() {
  lastFlush_ = now_;
  if (queue_.empty() || !http_ || settings_.uploadUrl.empty()) return;
  if (!Consented()) {
    queue_.clear();  // consent was withdrawn: what waited is not sent
    return;
  }
  HttpRequest request;
  request.method = "POST";
  request.url = settings_.uploadUrl;
  request.body = nlohmann::json{{"events", queue_}}.dump();
  queue_.clear();
  ++uploads_;
  http_->Send(std::move(request), [](const HttpResponse& r) {
    if (!r.ok()) {
      LogError("ANALYTICS", "upload failed (" + std::string(HttpErrorName(r.error)) + ", status " +
                                std::to_string(r.status) + "); those events stay in the local log only");
    }
  });
}

}  // namespace hs
