// Everything the game does with advertising: starting the ad library (after waiting for the
// remote flag), rewarded videos for the two rewards ("star" and "skip") with the game frozen
// while one is on screen, and the transition relay that every level exit passes through: the
// half curtain, then the `next`, `restart` or `exit` list that the main scene wires to the game
// flow. SDK key and ad-unit ids are settings (data/settings/ads.json) unless the scene gives them.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"
#include "services/StateAfterAd.h"

#include <string>
#include <vector>

namespace hs {

class RewardedAds;

/// One reward kind of the table: its name and what earning it does.
struct AdsGiftEntry {
  std::string Name;
  ActionList giftEvent;
  /// Kept for scene data; never performed.
  ActionList badGiftEvent;
};

class AdsManager final : public Component {
 public:
  static void Reflect(TypeBuilder<AdsManager>& t);
  static Ref<AdsManager> instance;

  bool isVerbose = false;
  /// Rewarded ad-unit ids per platform (scene data, else settings).
  std::string rewardedAdUnitId_android;
  std::string rewardedAdUnitId_iOS;
  /// The mediation SDK key (scene data, else settings).
  std::string sdkKey;
  /// Without remote configuration: start the ad library at all.
  bool isAdsEnable = true;
  /// Wait for the remote flag before starting, and accept it.
  bool getRemoteConfig = true;
  ActionList next;
  ActionList restart;
  ActionList exit;
  std::vector<AdsGiftEntry> rewardedItem;
  ActionList showHalfShutter;
  ActionList hideHalfShutter;
  /// Remote flag "ads": lets the library start before the wait ends.
  bool isAdsAllowed = false;
  std::string currentGift;
  std::string RewardedAdUnitId;
  /// Seconds waited for remote configuration; 100 once the library was started.
  int tick = 0;
  bool isAdsInited = false;
  StateAfterAd state = StateAfterAd::Next;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// The transition request: curtain, then the list for `state`.
  void ShowInterstitial(StateAfterAd requested);
  void DoNext();
  void ShowRewardedVideo(const std::string& gift);
  bool IsRewardedVideoReady() const;
  void ShowTestAds();
  void Init();
  void CacheRewarded();
  void GetGift();
  void GetStaticGift();
  int GetCurrentGift() const;
  void Pause();
  void UnPause();
  void OnPauseGame() { Pause(); }
  void OnResumeGame() { UnPause(); }
  void OnRewardedVideoSuccess() { GetGift(); }

  // Notification handlers of the ad library.
  void OnRewardedAdLoadedEvent();
  void OnRewardedAdFailedEvent(int errorCode);
  void OnRewardedAdFailedToDisplayEvent(int errorCode);
  void OnRewardedAdDisplayedEvent();
  void OnRewardedAdClickedEvent();
  void OnRewardedAdDismissedEvent();
  void OnRewardedAdReceivedRewardEvent();

  /// The waiting routine: one check a second of real time.
  Routine Tick();

 private:
  RewardedAds& Ads() const;
  void Log(const std::string& line) const;
  void OnSdkInitialized();
  /// Freezes or releases game time and sound around a video.
  void SetFrozenForVideo(bool frozen);
  Routine StaticGift();
  Routine CacheLater();
  bool frozen_ = false;
};

}  // namespace hs
