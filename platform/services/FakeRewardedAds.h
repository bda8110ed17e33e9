// A scriptable ad library for tests: it records every call and fires each notification only when
// the test asks for it, so every path of the advertising manager can be driven step by step.
#pragma once

#include "platform/services/RewardedAds.h"

#include <string>
#include <vector>

namespace hs {

class FakeRewardedAds final : public RewardedAds {
 public:
  std::string backendName() const override { return "fake"; }
  void SetSdkKey(const std::string& key) override { sdkKey = key; }
  void Initialize(std::function<void()> ready) override {
    ++initializeCalls;
    ready_ = std::move(ready);
  }
  void SetRewardedListener(RewardedAdEvents events) override { events_ = std::move(events); }
  void LoadRewarded(const std::string& unit) override { loads.push_back(unit); }
  bool IsRewardedReady(const std::string&) const override { return adReady; }
  void ShowRewarded(const std::string& unit) override { shows.push_back(unit); }
  void SetHasUserConsent(bool consent) override { userConsent = consent; }
  void ShowDebugger() override { ++debuggerShown; }

  // --- the test's side ---
  /// The library reports that it is ready.
  void FireInitialized() {
    if (ready_) ready_();
  }
  void FireLoaded() {
    adReady = true;
    if (events_.loaded) events_.loaded(unit());
  }
  void FireLoadFailed(int code) {
    adReady = false;
    if (events_.loadFailed) events_.loadFailed(unit(), code);
  }
  void FireDisplayed() {
    adReady = false;
    if (events_.displayed) events_.displayed(unit());
  }
  void FireDisplayFailed(int code) {
    if (events_.displayFailed) events_.displayFailed(unit(), code);
  }
  void FireClicked() {
    if (events_.clicked) events_.clicked(unit());
  }
  void FireHidden() {
    if (events_.hidden) events_.hidden(unit());
  }
  void FireReward() {
    if (events_.rewardReceived) events_.rewardReceived(unit(), "reward", 1);
  }
  bool listening() const { return static_cast<bool>(events_.loaded); }

  std::string sdkKey;
  int initializeCalls = 0;
  std::vector<std::string> loads;
  std::vector<std::string> shows;
  bool adReady = false;
  bool userConsent = false;
  int debuggerShown = 0;

 private:
  std::string unit() const { return loads.empty() ? std::string() : loads.back(); }
  std::function<void()> ready_;
  RewardedAdEvents events_;
};

}  // namespace hs
