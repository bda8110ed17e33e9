/*
 * Runs the rewarded-ad cycle and the relay that carries a finished level to its next step. Awake
 * fills in the ids, Start leads to Init at once or through repeated Tick routines, and
 * OnSdkInitialized registers the listener and asks for the first ad. From then on the
 * notifications drive everything: a displayed ad freezes the game, a hidden or undisplayable one
 * releases it and loads another, and an earned reward runs the gift named by currentGift.
 * ShowInterstitial takes no part in that cycle and plays no ad; it stores the requested state and
 * invokes action lists.
 */
#include "services/AdsManager.h"

#include "audio/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Freeze.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "platform/os/Application.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RewardedAds.h"
#include "services/AttributionClient.h"
#include "services/FacebookManager.h"

namespace hs {

Ref<AdsManager> AdsManager::instance;

const char* StateAfterAdName(StateAfterAd s) {
  switch (s) {
    case StateAfterAd::Next: return "Next";
    case StateAfterAd::Restart: return "Restart";
    case StateAfterAd::Exit: return "Exit";
  }
  // Reached only by a value outside the enumerators; DoNext would invoke no transition list for
  // such a value.
  return "Next";
}

void AdsManager::Reflect(TypeBuilder<AdsManager>& t) {
  t.Field("isVerbose", &AdsManager::isVerbose);
  t.Field("rewardedAdUnitId_android", &AdsManager::rewardedAdUnitId_android);
  t.Field("rewardedAdUnitId_iOS", &AdsManager::rewardedAdUnitId_iOS);
  t.Field("sdkKey", &AdsManager::sdkKey);
  t.Field("isAdsEnable", &AdsManager::isAdsEnable);
  t.Field("getRemoteConfig", &AdsManager::getRemoteConfig);
  t.Field("next", &AdsManager::next);
  t.Field("restart", &AdsManager::restart);
  t.Field("exit", &AdsManager::exit);
  t.Field("rewardedItem", &AdsManager::rewardedItem);
  t.Field("showHalfShutter", &AdsManager::showHalfShutter);
  t.Field("hideHalfShutter", &AdsManager::hideHalfShutter);
  t.Method("ShowInterstitial", &AdsManager::ShowInterstitial);
  t.Method("ShowRewardedVideo", &AdsManager::ShowRewardedVideo);
  t.Method("ShowTestAds", &AdsManager::ShowTestAds);
  t.Method("GetGift", &AdsManager::GetGift);
  t.Method("GetStaticGift", &AdsManager::GetStaticGift);
  t.Method("OnPauseGame", &AdsManager::OnPauseGame);
  t.Method("OnResumeGame", &AdsManager::OnResumeGame);
  t.Method("OnRewardedVideoSuccess", &AdsManager::OnRewardedVideoSuccess);
}

RewardedAds& AdsManager::Ads() const { return PlatformServices::Of(engine()).ads(); }

void AdsManager::Log(const std::string& line) const {
  if (isVerbose) LogLine(line);
}

void AdsManager::Awake() {
  instance = this;
  if (sdkKey.empty()) sdkKey = Settings::GetString("ads/sdkKey");
  if (rewardedAdUnitId_android.empty()) rewardedAdUnitId_android = Settings::GetString("ads/rewardedAdUnitId_android");
  if (rewardedAdUnitId_iOS.empty()) rewardedAdUnitId_iOS = Settings::GetString("ads/rewardedAdUnitId_iOS");
  // Every platform other than iPhone, desktop included, takes the Android id. Later loads,
  // readiness checks and shows all use this one value, so it must be set before Init.
  RewardedAdUnitId =
      Application::platform() == RuntimePlatform::IPhonePlayer ? rewardedAdUnitId_iOS : rewardedAdUnitId_android;
  // GetGift and StaticGift both return early on an empty table, so this start-up message is the
  // only explanation in the log.
  if (rewardedItem.empty()) LogError("ADS", "the reward table is empty; no reward can be granted");
}

void AdsManager::Start() {
  if (getRemoteConfig) {
    StartCoroutine(Tick());
    return;
  }
  if (isAdsEnable) Init();
}

void AdsManager::OnDestroy() {
  // A manager destroyed in mid-video gets no later chance to release its freeze reason, and the
  // game would stay frozen.
  if (frozen_) SetFrozenForVideo(false);
  // Awake of a newer manager may already have replaced the pointer, and that one must not be
  // cleared.
  if (instance.get() == this) instance.Reset();
}

// Each run waits one second and then starts the library, starts another run or stops. With the
// flag never set, runs 1 to 10 each start a successor, and run 11 falls through to Init, so the
// library starts after about eleven seconds anyway. The wait uses real time, so a stopped game
// clock does not prolong it.
Routine AdsManager::Tick() {
  tick += 1;
  Log("Tick: " + std::to_string(tick));
  co_await WaitForSecondsRealtime(1.0);
  if (!getRemoteConfig) {
    Init();
    co_return;
  }
  // The flag is read after the wait, so a value that arrives during this second already counts.
  if (isAdsAllowed) {
    Init();
    tick = 100;
    co_return;
  }
  if (tick <= 10) {
    StartCoroutine(Tick());
    co_return;
  }
  // Setting tick to 100 marks the wait as finished: a Tick started afterwards counts to 101 and,
  // with the flag still unset, ends here without a second Init.
  if (tick >= 100) co_return;
  Init();
  tick = 100;
}

void AdsManager::Init() {
  RewardedAds& ads = Ads();
  ads.SetSdkKey(sdkKey);
  Ref<AdsManager> self = this;
  // The callback may come after this call has returned, so it holds a Ref and tests it before
  // touching the manager. The listener callbacks below do the same.
  ads.Initialize([self] {
    if (self) self->OnSdkInitialized();
  });
}

void AdsManager::OnSdkInitialized() {
  LogLine("Ads library initialised (" + Ads().backendName() + ")");
  isAdsInited = true;
  EventLog::Emit("ad", {{"event", "initialized"}});
  Ref<AdsManager> self = this;
  RewardedAdEvents events;
  events.loaded = [self](const std::string&) {
    if (self) self->OnRewardedAdLoadedEvent();
  };
  events.loadFailed = [self](const std::string&, int code) {
    if (self) self->OnRewardedAdFailedEvent(code);
  };
  events.displayFailed = [self](const std::string&, int code) {
    if (self) self->OnRewardedAdFailedToDisplayEvent(code);
  };
  events.displayed = [self](const std::string&) {
    if (self) self->OnRewardedAdDisplayedEvent();
  };
  events.clicked = [self](const std::string&) {
    if (self) self->OnRewardedAdClickedEvent();
  };
  events.hidden = [self](const std::string&) {
    if (self) self->OnRewardedAdDismissedEvent();
  };
  events.rewardReceived = [self](const std::string&, const std::string&, int) {
    if (self) self->OnRewardedAdReceivedRewardEvent();
  };
  // The listener goes in before the first load, so that load's result already has a handler.
  Ads().SetRewardedListener(std::move(events));
  CacheRewarded();
}

void AdsManager::CacheRewarded() { Ads().LoadRewarded(RewardedAdUnitId); }

// Every failed load comes through here, so while loads keep failing they repeat with no limit,
// three real seconds after each failure. Without the pause, a load that fails at once would be
// repeated immediately.
Routine AdsManager::CacheLater() {
  co_await WaitForSecondsRealtime(3.0);
  CacheRewarded();
}

// --- the transition relay ----------------------------------------------------------------------

void AdsManager::ShowInterstitial(StateAfterAd requested) {
  showHalfShutter.Invoke();
  // Must be stored before DoNext, which takes no argument and chooses its list from state.
  state = requested;
  EventLog::Emit("interstitial", {{"state", StateAfterAdName(state)}});
  DoNext();
}

void AdsManager::DoNext() {
  Log(std::string("Did state: ") + StateAfterAdName(state));
  // The curtain is told to hide before the transition list runs, within the same call that showed
  // it.
  hideHalfShutter.Invoke();
  switch (state) {
    case StateAfterAd::Exit: exit.Invoke(); break;
    case StateAfterAd::Restart: restart.Invoke(); break;
    case StateAfterAd::Next: next.Invoke(); break;
  }
}

// --- rewarded videos ---------------------------------------------------------------------------

void AdsManager::ShowRewardedVideo(const std::string& gift) {
  // The reward notification does not say which gift was asked for, so the name is kept here until
  // GetGift looks it up. The request is recorded even when no ad is ready; then nothing is shown.
  currentGift = gift;
  if (FacebookManager* fb = FacebookManager::instance.get()) fb->LogAdsEvent("start_rewarded", gift);
  EventLog::Emit("ad", {{"event", "requested"}, {"gift", gift}});
  if (IsRewardedVideoReady()) Ads().ShowRewarded(RewardedAdUnitId);
}

// The order matters: until the library has reported itself initialised, it is not asked about ads
// at all.
bool AdsManager::IsRewardedVideoReady() const { return isAdsInited && Ads().IsRewardedReady(RewardedAdUnitId); }

void AdsManager::ShowTestAds() {
  if (isAdsInited) Ads().ShowDebugger();
}

// Gives the first row whose name matches, so a duplicate name further down is never chosen. An
// unknown name also gives 0, the same as a match on the first row, and so does an empty table;
// callers must rule out the empty table before indexing.
int AdsManager::GetCurrentGift() const {
  for (size_t i = 0; i < rewardedItem.size(); ++i) {
    if (rewardedItem[i].Name == currentGift) return static_cast<int>(i);
  }
  return 0;
}

void AdsManager::GetGift() {
  if (rewardedItem.empty()) return;
  // The row's name and currentGift can differ. With rows "star" and "skip" and currentGift "coin",
  // row 0 is used: attribution and the event log see "star", while Facebook gets "coin".
  const AdsGiftEntry& entry = rewardedItem[static_cast<size_t>(GetCurrentGift())];
  if (AttributionClient* attribution = AttributionClient::instance.get()) {
    if (entry.Name == "star") {
      attribution->Track(AttributionRole::RewardedStar);
    } else if (entry.Name == "skip") {
      attribution->Track(AttributionRole::RewardedSkip);
    }
  }
  if (FacebookManager* fb = FacebookManager::instance.get()) fb->LogAdsEvent("finish_rewarded", currentGift);
  EventLog::Emit("ad", {{"event", "gift"}, {"gift", entry.Name}});
  entry.giftEvent.Invoke();
}

void AdsManager::GetStaticGift() { StartCoroutine(StaticGift()); }

// Performs the gift without an ad and without an attribution event. The row is looked up after
// both waits, so a currentGift changed in the meantime decides the gift, and no reference into the
// table is held across a suspension.
Routine AdsManager::StaticGift() {
  co_await WaitForFixedUpdate();
  if (FacebookManager* fb = FacebookManager::instance.get()) fb->LogAdsEvent("finish_rewarded", currentGift);
  co_await WaitForFixedUpdate();
  if (rewardedItem.empty()) co_return;
  const AdsGiftEntry& entry = rewardedItem[static_cast<size_t>(GetCurrentGift())];
  EventLog::Emit("ad", {{"event", "gift"}, {"gift", entry.Name}});
  entry.giftEvent.Invoke();
}

// --- freezing the game around a video ----------------------------------------------------------

void AdsManager::SetFrozenForVideo(bool frozen) {
  // The video is one reason among several to stand still (a pause menu, a lost focus): the
  // engine's freeze keeps them apart, restores the normal time scale only when none is left, and
  // silences the level's sound while the video holds.
  frozen_ = frozen;
  engine().freeze().Set(FreezeReason::RewardedVideo, frozen);
}

void AdsManager::Pause() { SetFrozenForVideo(true); }

void AdsManager::UnPause() { SetFrozenForVideo(false); }

// --- notifications -----------------------------------------------------------------------------

void AdsManager::OnRewardedAdLoadedEvent() {
  Log("Rewarded ad loaded");
  EventLog::Emit("ad", {{"event", "loaded"}});
}

void AdsManager::OnRewardedAdFailedEvent(int errorCode) {
  Log("Rewarded ad failed to load with error code: " + std::to_string(errorCode));
  EventLog::Emit("ad", {{"event", "load_failed"}, {"code", errorCode}});
  // Retries after a delay, unlike the hidden and display-failed handlers, which load again at
  // once.
  StartCoroutine(CacheLater());
}

void AdsManager::OnRewardedAdFailedToDisplayEvent(int errorCode) {
  Log("Rewarded ad failed to display with error code: " + std::to_string(errorCode));
  EventLog::Emit("ad", {{"event", "display_failed"}, {"code", errorCode}});
  // Releases the freeze whether or not a displayed notification came first, so a failed video
  // cannot leave the game standing still.
  UnPause();
  CacheRewarded();
}

void AdsManager::OnRewardedAdDisplayedEvent() {
  Log("Rewarded ad displayed");
  EventLog::Emit("ad", {{"event", "displayed"}});
  Pause();
}

void AdsManager::OnRewardedAdClickedEvent() {
  Log("Rewarded ad clicked");
  EventLog::Emit("ad", {{"event", "clicked"}});
}

void AdsManager::OnRewardedAdDismissedEvent() {
  Log("Rewarded ad dismissed");
  EventLog::Emit("ad", {{"event", "hidden"}});
  UnPause();
  // The ad just shown is used up, so the next one is requested now to be ready for a later
  // request. Closing the video grants nothing by itself; the gift depends on the separate reward
  // notification.
  CacheRewarded();
}

void AdsManager::OnRewardedAdReceivedRewardEvent() {
  Log("Rewarded ad received reward");
  EventLog::Emit("ad", {{"event", "reward"}});
  GetGift();
}

}  // namespace hs
