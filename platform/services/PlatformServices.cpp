/*
 * Owns one back end for each platform service and drives those that need regular work. The
 * constructor fills the service slots with null back ends, and FromSettings then replaces the ones
 * the settings select, so a service that is off or unknown still has an object to call. Analytics
 * and remote configuration borrow the HTTP client by raw pointer, while analytics and attribution
 * share one log. PollInput advances the services on each call, and Of finds the set that belongs
 * to an engine.
 */
#include "platform/services/PlatformServices.h"

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/services/Analytics.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/Attribution.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/services/GameService.h"
#include "platform/services/HttpRemoteConfig.h"
#include "platform/services/InAppReview.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/LocalAttribution.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/RewardedAds.h"
#include "platform/services/RewardedClipAds.h"

#include <algorithm>

namespace hs {

namespace {

/// Remote configuration that is never asked: fetches fail, reads give the defaults.
class NullRemoteConfig final : public RemoteConfigService {
 public:
  std::string backendName() const override { return "none"; }
  void SetDefaults(std::vector<std::pair<std::string, nlohmann::json>> d) override { defaults_ = std::move(d); }
  // The failure shows in info() at once, but the callback waits for the next Update, as with the
  // HTTP back end.
  void FetchAsync(double, std::function<void(FetchTaskOutcome)> done) override {
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = FetchFailureReason::Error;
    due_ = [done] {
      if (done) done(FetchTaskOutcome::Faulted);
    };
  }
  void ActivateAsync(std::function<void()> done) override { due_ = std::move(done); }
  // No accept test is needed, as there is no second source to fall back to: a default of an
  // unsuitable type converts to false, an empty string or 0.
  bool GetBool(const std::string& k) const override { return ConfigValueAsBool(Default(k)); }
  std::string GetString(const std::string& k) const override { return ConfigValueAsString(Default(k)); }
  int64_t GetLong(const std::string& k) const override { return ConfigValueAsLong(Default(k)); }
  ConfigInfo info() const override { return info_; }
  void Update(double) override {
    // Emptied before the call, so a callback that fetches or activates again leaves its new
    // completion in due_ for the following Update.
    if (auto fn = std::move(due_)) {
      due_ = nullptr;
      fn();
    }
  }

 private:
  nlohmann::json Default(const std::string& key) const {
    for (const auto& [k, v] : defaults_) {
      if (k == key) return v;
    }
    // Becomes a JSON null, which the converters turn into false, an empty string or 0.
    return nullptr;
  }
  std::vector<std::pair<std::string, nlohmann::json>> defaults_;
  ConfigInfo info_;
  std::function<void()> due_;
};

// Reads a whole number and holds it within lo and hi. With limits 100 and 60000, a setting of 50
// gives 100 and one of 90000 gives 60000.
long MsSetting(std::string_view path, long fallback, long lo, long hi) {
  return std::clamp(static_cast<long>(Settings::GetNumber(path, static_cast<double>(fallback))), lo, hi);
}

}  // namespace

PlatformServices::PlatformServices()
    : http_(std::make_unique<NullHttpClient>()),
      ads_(std::make_unique<NullRewardedAds>()),
      analytics_(std::make_unique<NullAnalytics>()),
      remoteConfig_(std::make_unique<NullRemoteConfig>()),
      attribution_(std::make_unique<NullAttribution>()),
      gameService_(std::make_unique<NullGameService>()),
      notifications_(std::make_unique<NullLocalNotifications>()),
      review_(std::make_unique<NullInAppReview>()) {}

// Defined where the service headers are included, because unique_ptr needs the complete type to
// delete what it owns.
PlatformServices::~PlatformServices() = default;

std::unique_ptr<PlatformServices> PlatformServices::FromSettings(const std::filesystem::path& saveDir) {
  auto s = std::make_unique<PlatformServices>();
  // Must come before the back ends below, which are handed the raw pointer from http_.get().
  s->http_ = CreateCurlHttpClient();

  // The default is 1 << 20, or 1048576 bytes; the limits are 4096 bytes and 64 times the default.
  const double maxLog = std::clamp(Settings::GetNumber("analytics/maxLogBytes", 1 << 20), 4096.0, 64.0 * (1 << 20));
  const std::string logName = Settings::GetString("analytics/logFile", "analytics.jsonl");
  std::filesystem::path logFile;
  // The log's name is a plain file name inside the save folder, never a path.
  if (!saveDir.empty() && !logName.empty() && logName.find('/') == std::string::npos && logName != "." &&
      logName != "..") {
    logFile = saveDir / logName;
  }
  // Created even when the name was refused or there is no save folder; logFile is then an empty
  // path.
  s->log_ = std::make_shared<AnalyticsLog>(logFile, static_cast<size_t>(maxLog));

  const std::string analytics = Settings::GetString("analytics/backend", "local");
  if (analytics == "local") {
    LocalAnalyticsSettings a;
    a.uploadUrl = Settings::GetString("analytics/uploadUrl");
    // Clamped as a double before the cast, so a huge setting cannot overflow int: 5000 becomes
    // 1000, and 0 becomes 1.
    a.batchSize = static_cast<int>(std::clamp(Settings::GetNumber("analytics/batchSize", 20), 1.0, 1000.0));
    a.flushSeconds = std::clamp(Settings::GetNumber("analytics/flushSeconds", 60), 1.0, 86400.0);
    // Only the address is dropped. LocalAnalytics is still built and keeps logging locally, since
    // an empty address means it queues nothing for upload.
    if (!a.uploadUrl.empty() && !HttpClient::IsAllowedUrl(a.uploadUrl)) {
      LogError("ANALYTICS", "the upload address is not https; nothing will be uploaded");
      a.uploadUrl.clear();
    }
    s->analytics_ = std::make_unique<LocalAnalytics>(s->log_, s->http_.get(), a);
  } else if (analytics != "none") {
    // Logging is enough here: the null analytics from the constructor stays in its slot. The other
    // unknown back ends below work the same way.
    LogError("ANALYTICS", "unknown back end \"" + analytics + "\"; analytics is off");
  }

  const std::string remote = Settings::GetString("remote_config/backend", "http");
  if (remote == "http") {
    RemoteConfigSettings r;
    r.url = Settings::GetString("remote_config/url");
    r.connectTimeoutMs = MsSetting("remote_config/connectTimeoutMs", 3000, 100, 60000);
    r.totalTimeoutMs = MsSetting("remote_config/totalTimeoutMs", 8000, 100, 120000);
    // MsSetting serves here as a clamped whole-number read; this value is in bytes, from 256 up to
    // 4194304.
    r.maxBytes = static_cast<size_t>(MsSetting("remote_config/maxBytes", 64 * 1024, 256, 4 * 1024 * 1024));
    r.throttleSeconds = std::clamp(Settings::GetNumber("remote_config/throttleSeconds", 3600), 0.0, 86400.0);
    s->remoteConfig_ = std::make_unique<HttpRemoteConfig>(s->http_.get(), r);
  } else if (remote != "none") {
    LogError("REMOTE", "unknown back end \"" + remote + "\"; remote configuration is off");
  }

  if (Settings::GetString("attribution/backend", "local") == "local") {
    // Gets the same log object as LocalAnalytics, so both kinds of record land in one log, told
    // apart by their "type" field.
    s->attribution_ = std::make_unique<LocalAttribution>(s->log_);
  }

  const std::string notify = Settings::GetString("notifications/backend", "desktop");
  if (notify == "desktop") {
    s->notifications_ = std::make_unique<DesktopNotifications>(
        CreateLibnotifyPoster(Settings::GetString("notifications/appName", "Heartstrings")));
  } else if (notify != "none") {
    LogError("NOTIFY", "unknown back end \"" + notify + "\"; no reminders");
  }

  const std::string ads = Settings::GetString("ads/backend", "clip");
  if (ads == "clip") {
    RewardedClipSettings c;
    c.clipSeconds = Settings::GetNumber("ads/clip/seconds", 5.0);
    c.readySeconds = Settings::GetNumber("ads/clip/readySeconds", 1.0);
    c.failLoads = Settings::GetBool("ads/clip/failLoads", false);
    // Error codes may be negative, so the range runs both ways; clamping first keeps the cast
    // within int.
    c.loadErrorCode = static_cast<int>(std::clamp(Settings::GetNumber("ads/clip/loadErrorCode", 204), -1e6, 1e6));
    c.failDisplays = Settings::GetBool("ads/clip/failDisplays", false);
    c.displayErrorCode =
        static_cast<int>(std::clamp(Settings::GetNumber("ads/clip/displayErrorCode", -23), -1e6, 1e6));
    s->ads_ = std::make_unique<RewardedClipAds>(c);
  } else if (ads != "none") {
    LogError("ADS", "unknown back end \"" + ads + "\"; no videos");
  }
  return s;
}

// Prefers the engine's own system. The fallback is a single static object, so a setter called on
// it would change the services of every engine that has no set of its own.
PlatformServices& PlatformServices::Of(Engine& engine) {
  if (auto* s = engine.GetSystem<PlatformServices>()) return *s;
  // Null services hold no player state; one set serves every engine that has none of its own.
  static PlatformServices none;
  return none;
}

// Destroys the back end held before, so references to it must not be kept across the call.
// PollInput uses this slot without a null test, so it needs a real object.
void PlatformServices::SetAds(std::unique_ptr<RewardedAds> ads) { ads_ = std::move(ads); }
void PlatformServices::SetAnalytics(std::unique_ptr<AnalyticsService> a) { analytics_ = std::move(a); }
void PlatformServices::SetRemoteConfig(std::unique_ptr<RemoteConfigService> c) { remoteConfig_ = std::move(c); }
void PlatformServices::SetAttribution(std::unique_ptr<AttributionService> a) { attribution_ = std::move(a); }

void PlatformServices::SetGameService(std::unique_ptr<GameService> service) { gameService_ = std::move(service); }
void PlatformServices::SetNotifications(std::unique_ptr<LocalNotifications> n) { notifications_ = std::move(n); }

void PlatformServices::SetHttp(std::unique_ptr<HttpClient> http) { http_ = std::move(http); }

void PlatformServices::PollInput(Engine& engine) {
  // Unscaled time, so slowing or pausing the game's clock does not stretch the throttle and flush
  // delays.
  const double now = engine.time().unscaledTime;
  // Polled first, so a completion queued by an answer delivered here runs in the remote
  // configuration's Update just below, not one pass later.
  http_->Poll();
  remoteConfig_->Update(now);
  analytics_->Update(now);
  ads_->Update(engine);
  notifications_->Poll();
}

void PlatformServices::Shutdown(Engine&) {
  // Nothing to hand back: the HTTP worker stops when the system is destroyed, and answers still
  // on their way are dropped with it.
}

}  // namespace hs
