/*
 * Drives analytics and remote configuration through a chain of callbacks. Start asks for the
 * dependency check; a good status starts collection, registers the local defaults and schedules
 * the fetch. When the service reports the last fetch as successful, GrabData copies the values
 * into the public fields and ends by passing `ads` to AdsManager. Level and tutorial events stand
 * apart from this chain and go straight to the analytics service through Send. Callbacks that use
 * the component hold a Ref to it and test it first, since it may be gone when they run.
 */
#include "services/FirebaseManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/Analytics.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteConfig.h"
#include "platform/storage/PrefStore.h"
#include "services/AdsManager.h"
#include "services/AttributionClient.h"

#include <limits>

namespace hs {

Ref<FirebaseManager> FirebaseManager::instance;

void FirebaseManager::Reflect(TypeBuilder<FirebaseManager>& t) {
  t.Field("isVerbose", &FirebaseManager::isVerbose);
  t.Field("ads", &FirebaseManager::ads);
  t.Field("ab1", &FirebaseManager::ab1);
  t.Field("ab2", &FirebaseManager::ab2);
  t.Field("ab3", &FirebaseManager::ab3);
  t.Field("ab4", &FirebaseManager::ab4);
  t.Field("firstTimeAdsInLevel", &FirebaseManager::firstTimeAdsInLevel);
  t.Field("typeDelay", &FirebaseManager::typeDelay);
  t.Field("delay", &FirebaseManager::delay);
  t.Field("count", &FirebaseManager::count);
  t.Field("useBanners", &FirebaseManager::useBanners);
  t.Method("Init", &FirebaseManager::Init);
  // OnDependencies schedules this method by its name, so the string here and the one in its Invoke
  // call have to stay the same.
  t.Method("FetchDataAsync", &FirebaseManager::FetchDataAsync);
  t.Method("StartLevel", &FirebaseManager::StartLevel);
  t.Method("FinishLevel", &FirebaseManager::FinishLevel);
  t.Method("SkipLevel", &FirebaseManager::SkipLevel);
  t.Method("LoseLevel", &FirebaseManager::LoseLevel);
  t.Method("TutorialStart", &FirebaseManager::TutorialStart);
  t.Method("TutorialFinish", &FirebaseManager::TutorialFinish);
}

// Callers build the text before this test runs, so a long dump is better guarded by `isVerbose` at
// the call, as GrabData does.
void FirebaseManager::Log(const std::string& line) const {
  if (isVerbose) LogLine(line);
}

// The consent test is handed over as a function, so a later change of the pref is seen whenever
// the service calls it, without registering again. A value other than 1 counts as no consent.
void FirebaseManager::Awake() {
  instance = this;
  // Events leave the machine only once the player accepted the consent dialog.
  PlatformServices::Of(engine()).analytics().SetUploadConsent([] { return Prefs::GetInt("gdpr") == 1; });
}

void FirebaseManager::Start() {
  Ref<FirebaseManager> self = this;
  PlatformServices::Of(engine()).analytics().CheckAndFixDependencies([self](int status) {
    if (self) self->OnDependencies(status);
  });
}

void FirebaseManager::OnDestroy() {
  // An older manager destroyed after a newer one took over in Awake must not clear the newer one's
  // registration.
  if (instance.get() == this) instance.Reset();
}

void FirebaseManager::OnDependencies(int status) {
  // Any other status ends the chain here: collection is not enabled, no defaults are registered
  // and no fetch is scheduled.
  if (status != AnalyticsService::kDependencyAvailable) {
    LogError("ANALYTICS", "Could not resolve all Firebase dependencies: " + std::to_string(status));
    return;
  }
  InitAnalytics();
  InitRemoteConfig();
  Invoke("FetchDataAsync", 1.0f);
}

void FirebaseManager::Init() {
  InitAnalytics();
  InitRemoteConfig();
}

void FirebaseManager::InitAnalytics() {
  Log("Enabling data collection.");
  AnalyticsService& analytics = PlatformServices::Of(engine()).analytics();
  // Collection is switched on before the login event is logged, so the order of these two calls
  // matters.
  analytics.SetCollectionEnabled(true);
  analytics.LogEvent(AnalyticsService::kEventLogin);
}

void FirebaseManager::InitRemoteConfig() {
  Log("Initializing remote config.");
  // The fields' present values become the defaults, so scene data decides them on the first run.
  // Calling Init after GrabData would register the values GrabData stored instead. The keys have
  // to match the ones GrabData reads.
  std::vector<std::pair<std::string, Json>> defaults = {
      {"ads", ads},         {"ab1", ab1},     {"ab2", ab2},
      {"ab3", ab3},         {"ab4", ab4},     {"typeDelay", typeDelay},
      {"count", count},     {"firstTimeAdsInLevel", firstTimeAdsInLevel},
      {"delay", delay},     {"useBanners", useBanners}};
  PlatformServices::Of(engine()).remoteConfig().SetDefaults(std::move(defaults));
  Log("RemoteConfig configured and ready!");
}

void FirebaseManager::FetchDataAsync() {
  Log("Fetching data...");
  Ref<FirebaseManager> self = this;
  PlatformServices::Of(engine()).remoteConfig().FetchAsync(0.0, [self](FetchTaskOutcome outcome) {
    if (self) self->FetchComplete(outcome);
  });
}

// `outcome` picks a log line and nothing more; what happens next depends on the service's own
// lastFetchStatus. The fields change on Success alone, while Failure and Pending leave them as
// they were.
void FirebaseManager::FetchComplete(FetchTaskOutcome outcome) {
  if (outcome == FetchTaskOutcome::Canceled) {
    Log("Fetch canceled.");
  } else if (outcome == FetchTaskOutcome::Faulted) {
    Log("Fetch encountered an error.");
  } else {
    Log("Fetch completed successfully!");
  }
  RemoteConfigService& config = PlatformServices::Of(engine()).remoteConfig();
  const ConfigInfo info = config.info();
  switch (info.lastFetchStatus) {
    case LastFetchStatus::Success: {
      Ref<FirebaseManager> self = this;
      config.ActivateAsync([self] {
        if (!self) return;
        // Asked for again, because `info` above is a copy made before the activation.
        const ConfigInfo now = PlatformServices::Of(self->engine()).remoteConfig().info();
        self->Log("Remote data loaded and ready (last fetch time " + now.fetchTime + ").");
      });
      // At once, without waiting for the activation.
      GrabData();
      break;
    }
    case LastFetchStatus::Failure:
      if (info.lastFetchFailureReason == FetchFailureReason::Throttled) {
        Log(Cat("Fetch throttled until ", info.throttledEndTime));
      } else if (info.lastFetchFailureReason == FetchFailureReason::Error) {
        Log("Fetch failed for unknown reason");
      }
      break;
    case LastFetchStatus::Pending:
      Log("Latest Fetch call still pending.");
      break;
  }
}

// The range is tested on the 64-bit value, before the cast could change it. For example, a "delay"
// of 3000000000 is above 2147483647, so the field keeps its old number, while 30 is stored. The
// error is logged even when `isVerbose` is off.
void FirebaseManager::ReadInt(const char* key, int& field) {
  const int64_t v = PlatformServices::Of(engine()).remoteConfig().GetLong(key);
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    LogError("REMOTE", Cat("\"", key, "\" = ", v, " is out of range; keeping ", field));
    return;
  }
  field = static_cast<int>(v);
}

// Flags and the string are taken as they come, whole numbers through ReadInt, so one number out of
// range leaves its own field alone while the others still change. ChangeGameData has to come last,
// because it reads the new `ads`.
void FirebaseManager::GrabData() {
  RemoteConfigService& config = PlatformServices::Of(engine()).remoteConfig();
  ads = config.GetBool("ads");
  ab1 = config.GetBool("ab1");
  ab2 = config.GetBool("ab2");
  ab3 = config.GetBool("ab3");
  ab4 = config.GetBool("ab4");
  typeDelay = config.GetString("typeDelay");
  ReadInt("delay", delay);
  ReadInt("count", count);
  ReadInt("firstTimeAdsInLevel", firstTimeAdsInLevel);
  useBanners = config.GetBool("useBanners");
  if (isVerbose) {
    auto b = [](bool v) { return v ? "True" : "False"; };
    LogLine("Current Data:");
    LogLine(std::string("ads: ") + b(ads));
    LogLine(std::string("ab1: ") + b(ab1));
    LogLine(std::string("ab2: ") + b(ab2));
    LogLine(std::string("ab3: ") + b(ab3));
    LogLine(std::string("ab4: ") + b(ab4));
    LogLine("typeDelay: " + typeDelay);
    LogLine("delay: " + std::to_string(delay));
    LogLine("count: " + std::to_string(count));
    LogLine("firstTimeAdsInLevel: " + std::to_string(firstTimeAdsInLevel));
    LogLine(std::string("useBanners: ") + b(useBanners));
  }
  ChangeGameData();
}

void FirebaseManager::ChangeGameData() {
  AdsManager* adsManager = AdsManager::instance.get();
  // With getRemoteConfig off, AdsManager keeps its own isAdsAllowed. With no AdsManager yet, the
  // value simply stays in `ads` until the next call.
  if (!adsManager || !adsManager->getRemoteConfig) return;
  adsManager->isAdsAllowed = ads;
}

void FirebaseManager::Send(const std::string& event) { PlatformServices::Of(engine()).analytics().LogEvent(event); }

// The value is set between fixed parts, so "3" sends "Level_3_Start". The three methods below
// build their names the same way; LoseLevel's ending is "_Fail".
void FirebaseManager::StartLevel(const std::string& value) {
  Log("<color=orange>Start level " + value + "</color>");
  Send("Level_" + value + "_Start");
}

void FirebaseManager::FinishLevel(const std::string& value) {
  Log("<color=orange>Fifnished level " + value + "</color>");
  Send("Level_" + value + "_Finish");
}

void FirebaseManager::SkipLevel(const std::string& value) {
  Log("<color=orange>Skip level " + value + "</color>");
  Send("Level_" + value + "_Skip");
}

void FirebaseManager::LoseLevel(const std::string& value) {
  Log("<color=orange>Lose level " + value + "</color>");
  Send("Level_" + value + "_Fail");
}

// Tutorial steps go to two receivers. The attribution client is optional, and its absence does not
// hold back the analytics event.
void FirebaseManager::TutorialStart() {
  if (AttributionClient* a = AttributionClient::instance.get()) a->Track(AttributionRole::TutorialStart);
  Log("<color=orange>Tutorial Start</color>");
  Send(AnalyticsService::kEventTutorialBegin);
}

void FirebaseManager::TutorialFinish() {
  if (AttributionClient* a = AttributionClient::instance.get()) a->Track(AttributionRole::TutorialFinish);
  Log("<color=orange>Tutorial Finish</color>");
  Send(AnalyticsService::kEventTutorialComplete);
}

}  // namespace hs
