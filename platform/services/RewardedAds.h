// The ad-mediation client library as the game sees it: an SDK key, initialisation with a
// notification when ready, rewarded videos by ad-unit id with their notifications, the user's
// consent flag and a debugging screen. Notifications always arrive on the main thread, never
// inside the call that caused them.
#pragma once

#include <functional>
#include <string>

namespace hs {

class Engine;

/// Rewarded-video notifications; each names the ad unit.
struct RewardedAdEvents {
  std::function<void(const std::string& unit)> loaded;
  std::function<void(const std::string& unit, int errorCode)> loadFailed;
  std::function<void(const std::string& unit, int errorCode)> displayFailed;
  std::function<void(const std::string& unit)> displayed;
  std::function<void(const std::string& unit)> clicked;
  std::function<void(const std::string& unit)> hidden;
  std::function<void(const std::string& unit, const std::string& label, int amount)> rewardReceived;
};

class RewardedAds {
 public:
  virtual ~RewardedAds() = default;
  /// "clip", "none", "fake" …, for log lines and the event log.
  virtual std::string backendName() const = 0;
  virtual void SetSdkKey(const std::string& key) = 0;
  /// Starts the library; `ready` runs once it is, on a later frame (never for a library that
  /// cannot start).
  virtual void Initialize(std::function<void()> ready) = 0;
  /// Where rewarded-video notifications go from now on.
  virtual void SetRewardedListener(RewardedAdEvents events) = 0;
  virtual void LoadRewarded(const std::string& unit) = 0;
  virtual bool IsRewardedReady(const std::string& unit) const = 0;
  virtual void ShowRewarded(const std::string& unit) = 0;
  /// The player's consent to personalised ads (the consent dialog).
  virtual void SetHasUserConsent(bool consent) = 0;
  /// Opens the library's debugging screen.
  virtual void ShowDebugger() = 0;
  /// Once a frame on the main thread, with the engine clock (delivers queued notifications).
  virtual void Update(Engine& /*engine*/) {}
};

/// No ad library: it never becomes ready, so no video is ever offered. One log line at start.
class NullRewardedAds final : public RewardedAds {
 public:
  std::string backendName() const override { return "none"; }
  void SetSdkKey(const std::string&) override {}
  void Initialize(std::function<void()> ready) override;
  void SetRewardedListener(RewardedAdEvents) override {}
  void LoadRewarded(const std::string&) override {}
  bool IsRewardedReady(const std::string&) const override { return false; }
  void ShowRewarded(const std::string&) override {}
  void SetHasUserConsent(bool) override {}
  void ShowDebugger() override;
};

}  // namespace hs
