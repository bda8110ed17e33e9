/*
 * Runs a state machine for one ad at a time: idle, loading, ready, showing and idle again, stepped
 * by Update from the engine's unscaled clock. Requests change the state at once but report through
 * closures in a queue that Update empties, so a listener is never called from inside its own
 * request. Update also supplies the engine pointer, so nothing can be shown before its first call.
 * The components on the clip and panel prefabs reach the back end through their engine's services,
 * read its state each frame and pass the close button to ClipEnded.
 */
#include "platform/services/RewardedClipAds.h"

#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace hs {

namespace {
const char* StateName(RewardedClipAds::State s) {
  switch (s) {
    case RewardedClipAds::State::Idle: return "idle";
    case RewardedClipAds::State::Loading: return "loading";
    case RewardedClipAds::State::Ready: return "ready";
    case RewardedClipAds::State::Showing: return "showing";
  }
  return "?";
}

// Null when the engine runs another ad back end, so callers must check the result.
RewardedClipAds* ClipBackend(Engine& engine) {
  return dynamic_cast<RewardedClipAds*>(&PlatformServices::Of(engine).ads());
}
}  // namespace

RewardedClipAds::RewardedClipAds(RewardedClipSettings settings) : settings_(std::move(settings)) {
  // The lower bound also keeps Progress from dividing by zero: a setting of 0 plays for half a
  // second.
  settings_.clipSeconds = std::clamp(settings_.clipSeconds, 0.5, 120.0);
  settings_.readySeconds = std::clamp(settings_.readySeconds, 0.0, 60.0);
}

void RewardedClipAds::Initialize(std::function<void()> ready) {
  Queue([this, ready = std::move(ready)] {
    initialized_ = true;
    if (ready) ready();
  });
}

void RewardedClipAds::LoadRewarded(const std::string& unit) {
  if (state_ == State::Showing) return;  // the next one is asked for once this one is gone
  // There is a single slot, so a new load replaces a clip that was ready and starts the wait
  // again: asked for at 10.0 with a wait of 1.0, it is ready at 11.0.
  unit_ = unit;
  ++loads_;
  state_ = State::Loading;
  readyAt_ = now_ + settings_.readySeconds;
}

bool RewardedClipAds::IsRewardedReady(const std::string& unit) const {
  return state_ == State::Ready && unit == unit_;
}

void RewardedClipAds::ShowRewarded(const std::string& unit) {
  if (!IsRewardedReady(unit) || settings_.failDisplays || !engine_) {
    ++displayFailures_;
    // A forced failure reports the configured code; -1 means nothing was ready for this unit, or
    // no Update has run yet. The branch below uses -2 for a prefab that could not be created.
    const int code = settings_.failDisplays ? settings_.displayErrorCode : -1;
    state_ = State::Idle;
    Queue([this, unit, code] {
      if (events_.displayFailed) events_.displayFailed(unit, code);
    });
    return;
  }
  GameObject* clip = engine_->InstantiatePrefab(settings_.clipPrefab, {0.0f, 0.0f});
  if (!clip) {
    ++displayFailures_;
    state_ = State::Idle;
    Queue([this, unit] {
      if (events_.displayFailed) events_.displayFailed(unit, -2);
    });
    return;
  }
  // Loading another scene must not remove the clip, since a vanished clip counts as closed and
  // earns nothing.
  engine_->scenes().DontDestroyOnLoad(clip);
  clip_ = clip;
  ++shows_;
  // Starting from 1, successive clips show worlds 2, 3, 4, 5 and then 2 again.
  teaserWorld_ = teaserWorld_ >= 5 ? 2 : teaserWorld_ + 1;
  state_ = State::Showing;
  shownAt_ = now_;
  EventLog::Emit("ad_clip", {{"state", "shown"}, {"seconds", settings_.clipSeconds}});
  Queue([this, unit] {
    if (events_.displayed) events_.displayed(unit);
  });
}

void RewardedClipAds::ClipEnded(bool watched) {
  // The close button and the timer in Update both end up here; whichever comes second finds the
  // state changed, so one showing pays at most one reward.
  if (state_ != State::Showing) return;
  state_ = State::Idle;
  if (clip_ && engine_) engine_->Destroy(clip_.get());
  clip_.Reset();
  EventLog::Emit("ad_clip", {{"state", watched ? "watched" : "closed"}});
  // The closures keep their own copy because a new load may change unit_ before they run. The
  // reward is queued ahead of "hidden" and therefore arrives first.
  const std::string unit = unit_;
  if (watched) {
    ++rewards_;
    Queue([this, unit] {
      if (events_.rewardReceived) events_.rewardReceived(unit, "reward", 1);
    });
  } else {
    ++closedEarly_;
  }
  Queue([this, unit] {
    if (events_.hidden) events_.hidden(unit);
  });
}

double RewardedClipAds::SecondsLeft() const {
  if (state_ != State::Showing) return 0.0;
  // Measured from the last Update: two seconds into a five-second clip this gives 3.0, and
  // Progress gives 0.4.
  return std::max(0.0, settings_.clipSeconds - (now_ - shownAt_));
}

double RewardedClipAds::Progress() const {
  if (state_ != State::Showing) return 0.0;
  return std::clamp((now_ - shownAt_) / settings_.clipSeconds, 0.0, 1.0);
}

void RewardedClipAds::ShowDebugger() {
  if (!engine_ || panel_) return;
  if (GameObject* panel = engine_->InstantiatePrefab(settings_.debugPrefab, {0.0f, 0.0f})) {
    engine_->scenes().DontDestroyOnLoad(panel);
    panel_ = panel;
  }
}

std::string RewardedClipAds::DebugText() const {
  return Cat("Rewarded clip (local ads)\n", "initialised: ", initialized_ ? "yes" : "no",
             "   SDK key: ", sdkKeySet_ ? "set" : "missing", "   consent: ", consent_ ? "yes" : "no", "\n",
             "ad unit: ", unit_.empty() ? "-" : unit_, "\n", "state: ", StateName(state_), "\n", "loads: ", loads_,
             "   failed: ", loadFailures_, "\n", "shown: ", shows_, "   failed to show: ", displayFailures_, "\n",
             "rewards: ", rewards_, "   closed early: ", closedEarly_, "\n", "clip: ", settings_.clipSeconds,
             " s   ready after: ", settings_.readySeconds, " s\n", "fail loads: ", settings_.failLoads ? "yes" : "no",
             "   fail shows: ", settings_.failDisplays ? "yes" : "no");
}

void RewardedClipAds::Update(Engine& engine) {
  engine_ = &engine;
  now_ = engine.time().unscaledTime;
  // The state changes before the notification is queued, and the queue is emptied below, so
  // "loaded" goes out in this same call with IsRewardedReady already true.
  if (state_ == State::Loading && now_ >= readyAt_) {
    const std::string unit = unit_;
    if (settings_.failLoads) {
      ++loadFailures_;
      state_ = State::Idle;
      Queue([this, unit] {
        if (events_.loadFailed) events_.loadFailed(unit, settings_.loadErrorCode);
      });
    } else {
      state_ = State::Ready;
      Queue([this, unit] {
        if (events_.loaded) events_.loaded(unit);
      });
    }
  }
  // The clip's own object went away without ending (its scene was torn down): it was closed.
  if (state_ == State::Showing && !clip_) ClipEnded(false);
  // Comes after the check for a lost clip, so one that vanishes on its last frame is closed
  // without a reward.
  if (state_ == State::Showing && now_ - shownAt_ >= settings_.clipSeconds) ClipEnded(true);
  // Notifications queued before this frame go now; ones they cause wait for the next frame.
  if (due_.empty()) return;  // most frames (moving an empty queue out still allocates)
  // Callbacks may queue more, which would invalidate the iterators of a loop over due_ itself. The
  // clear is needed because a moved-from deque has unspecified contents.
  auto due = std::move(due_);
  due_.clear();
  for (auto& fn : due) fn();
}

// --- the clip on screen ------------------------------------------------------------------------

void RewardedClipPlayer::Reflect(TypeBuilder<RewardedClipPlayer>& t) {
  t.Field("countdown", &RewardedClipPlayer::countdown);
  t.Field("boy", &RewardedClipPlayer::boy);
  t.Field("girl", &RewardedClipPlayer::girl);
  t.Field("heart", &RewardedClipPlayer::heart);
  t.Field("world", &RewardedClipPlayer::world);
  t.Method("Close", &RewardedClipPlayer::Close);
}

void RewardedClipPlayer::Start() {
  RewardedClipAds* ads = ClipBackend(engine());
  if (world && ads) {
    if (auto* image = world->GetComponent<Image>()) {
      image->SetSprite("backgrounds/world" + std::to_string(ads->teaserWorld()) + ".svg");
    }
  }
  // Sets the countdown and positions at once instead of leaving the prefab's own values until the
  // next update.
  Update();
}

void RewardedClipPlayer::Update() {
  RewardedClipAds* ads = ClipBackend(engine());
  if (!ads) return;
  const double p = ads->Progress();
  const double t = engine().time().unscaledTime;
  if (countdown) {
    // Rounds up, so 3.2 seconds left reads 4; the small offset keeps 3.0000001 from reading 4 as
    // well.
    const int left = static_cast<int>(std::ceil(ads->SecondsLeft() - 1e-6));
    countdown->SetText(left > 0 ? "Reward in " + std::to_string(left) : "Reward!");
  }
  // The two walk toward each other, bouncing, and meet as the clip ends.
  const float walk = static_cast<float>(std::min(1.0, p / 0.85));
  // The bounce peaks at 40 units at the start and shrinks to 12 once the walk is complete.
  const float hop = static_cast<float>(std::abs(std::sin(t * 6.0)) * 40.0 * (1.0 - walk * 0.7));
  if (boy) {
    if (auto* rt = boy->GetComponent<RectTransform>()) rt->anchoredPosition = {-300.0f + 220.0f * walk, -80.0f + hop};
  }
  if (girl) {
    if (auto* rt = girl->GetComponent<RectTransform>()) rt->anchoredPosition = {300.0f - 220.0f * walk, -80.0f + hop};
  }
  if (heart) {
    // The heart stays at zero size until 80% of the clip, is half grown at 90% and full at the
    // end.
    const float grow = static_cast<float>(std::clamp((p - 0.8) / 0.2, 0.0, 1.0));
    const float beat = 1.0f + 0.08f * static_cast<float>(std::sin(t * 10.0));
    heart->SetLocalScale({grow * beat, grow * beat});
  }
}

void RewardedClipPlayer::Close() {
  if (RewardedClipAds* ads = ClipBackend(engine())) ads->ClipEnded(false);
}

void RewardedClipDebugPanel::Reflect(TypeBuilder<RewardedClipDebugPanel>& t) {
  t.Field("label", &RewardedClipDebugPanel::label);
  t.Method("Close", &RewardedClipDebugPanel::Close);
}

void RewardedClipDebugPanel::Update() {
  RewardedClipAds* ads = ClipBackend(engine());
  if (label) label->SetText(ads ? ads->DebugText() : std::string("Rewarded ads: not the clip back end"));
}

void RewardedClipDebugPanel::Close() { engine().Destroy(gameObject()); }

}  // namespace hs
