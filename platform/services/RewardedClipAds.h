// The desktop rewarded-video back end: a "video" is a short full-screen clip of our own, drawn by
// the game (the two blobs meeting in a world further on), with a visible countdown and a close
// button. It becomes ready a moment after each load; watching to the end sends "reward received"
// and then "hidden"; closing early sends "hidden" only. The clip runs on real time, so it plays
// while the game is frozen. Settings can make loads or displays fail, so every path of the
// advertising manager can be seen in the game. The debugging screen is a panel listing the
// back end's state and counts.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"
#include "platform/services/RewardedAds.h"

#include <deque>
#include <functional>
#include <string>

namespace hs {

class Text;

struct RewardedClipSettings {
  double clipSeconds = 5.0;     ///< how long a clip runs before the reward
  double readySeconds = 1.0;    ///< from a load request to "loaded"
  bool failLoads = false;       ///< every load fails with loadErrorCode
  int loadErrorCode = 204;      ///< "no fill"
  bool failDisplays = false;    ///< every show fails with displayErrorCode
  int displayErrorCode = -23;
  std::string clipPrefab = "RewardedClip";
  std::string debugPrefab = "RewardedClipDebug";
};

class RewardedClipAds final : public RewardedAds {
 public:
  enum class State { Idle, Loading, Ready, Showing };

  explicit RewardedClipAds(RewardedClipSettings settings);
  std::string backendName() const override { return "clip"; }
  void SetSdkKey(const std::string& key) override { sdkKeySet_ = !key.empty(); }
  void Initialize(std::function<void()> ready) override;
  void SetRewardedListener(RewardedAdEvents events) override { events_ = std::move(events); }
  void LoadRewarded(const std::string& unit) override;
  bool IsRewardedReady(const std::string& unit) const override;
  void ShowRewarded(const std::string& unit) override;
  void SetHasUserConsent(bool consent) override { consent_ = consent; }
  void ShowDebugger() override;
  void Update(Engine& engine) override;

  // --- called by the clip on screen ---
  /// The clip ran to its end (`watched`) or its close button was pressed.
  void ClipEnded(bool watched);
  /// Seconds of the clip left, for its countdown.
  double SecondsLeft() const;
  double Progress() const;
  /// Which world the clip on screen shows (2 to 5, one further each time).
  int teaserWorld() const { return teaserWorld_; }

  State state() const { return state_; }
  const RewardedClipSettings& settings() const { return settings_; }
  /// The debugging panel's text: back end, state and counts.
  std::string DebugText() const;

 private:
  void Queue(std::function<void()> fn) { due_.push_back(std::move(fn)); }
  RewardedClipSettings settings_;
  RewardedAdEvents events_;
  std::deque<std::function<void()>> due_;
  State state_ = State::Idle;
  std::string unit_;
  double now_ = 0.0;
  double readyAt_ = 0.0;
  double shownAt_ = 0.0;
  bool initialized_ = false;
  bool sdkKeySet_ = false;
  bool consent_ = false;
  int teaserWorld_ = 1;
  Engine* engine_ = nullptr;
  Ref<GameObject> clip_;
  Ref<GameObject> panel_;
  int loads_ = 0, loadFailures_ = 0, shows_ = 0, displayFailures_ = 0, rewards_ = 0, closedEarly_ = 0;
};

/// The clip on screen: animates its blobs, counts down on real time and ends itself.
class RewardedClipPlayer final : public Component {
 public:
  static void Reflect(TypeBuilder<RewardedClipPlayer>& t);
  Ref<Text> countdown;           ///< "Reward in 4"
  Ref<GameObject> boy;           ///< walks in from the left
  Ref<GameObject> girl;          ///< from the right
  Ref<GameObject> heart;         ///< grows when they meet
  Ref<GameObject> world;         ///< the backdrop; its Image shows the teaser world
  void Start() override;
  void Update() override;
  /// The close button.
  void Close();
};

/// The debugging screen: the back end's state and counts, refreshed every frame.
class RewardedClipDebugPanel final : public Component {
 public:
  static void Reflect(TypeBuilder<RewardedClipDebugPanel>& t);
  Ref<Text> label;
  void Update() override;
  void Close();
};

}  // namespace hs
