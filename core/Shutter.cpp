#include "core/Shutter.h"

#include "core/AnimatorCalls.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/ui/CanvasGroup.h"

namespace hs {

namespace {
const char* StateName(Shutter::State s) {
  switch (s) {
    case Shutter::State::Open:
      return "open";
    case Shutter::State::Closing:
      return "closing";
    case Shutter::State::Closed:
      return "closed";
    case Shutter::State::Opening:
      return "opening";
  }
  return "?";
}
}  // namespace

void Shutter::Delegate::operator()() const {
  if (!fn_) return;
  if (bound_ && !target_) {
    LogError("SHUTTER", "the object of a curtain callback is gone; callback skipped");
    return;
  }
  fn_();
}

void Shutter::Reflect(TypeBuilder<Shutter>& t) {
  t.Field("autoHide", &Shutter::autoHide);
  t.Field("delayAfterShow", &Shutter::delayAfterShow);
  t.Method("AfterShow", &Shutter::AfterShow);
  t.Method("AfterHide", &Shutter::AfterHide);
  // Scene wiring can open the curtain without a callback.
  t.Method("Hide", std::function<void(Shutter&, const Json&)>([](Shutter& s, const Json&) { s.Hide({}); }));
}

void Shutter::Awake() {
  ani = flow::FindAnimator(go());
  group_ = GetComponent<CanvasGroup>();
  if (!group_) group_ = go().AddComponent<CanvasGroup>();
}

void Shutter::SetState(State s) {
  if (state_ == s) return;
  state_ = s;
  // The screen behind an opening curtain is already the one the player is going to: it takes
  // clicks and touches at once, not only once the curtain is out of the way. A closing or
  // closed curtain still stops them, so nothing is pressed while screens change behind it.
  if (CanvasGroup* g = group_.get()) g->blocksRaycasts = s == State::Closing || s == State::Closed;
  EventLog::Emit("shutter", {{"state", StateName(s)}});
}

void Shutter::Play(const char* stateName) {
  ++ticket_;
  if (flow::PlayState(ani.get(), stateName)) return;
  const bool closing = std::string_view(stateName) == "show";
  if (!go().activeInHierarchy()) {
    LogError("SHUTTER", Cat(go().Path(), " is inactive; the curtain cannot ", closing ? "close" : "open"));
    return;
  }
  StartCoroutine(FinishWithoutAnimation(closing, ticket_));
}

Routine Shutter::FinishWithoutAnimation(bool closing, unsigned long long ticket) {
  co_await NextFrame();
  if (ticket != ticket_) co_return;  // a newer Show or Hide took over, as a state switch would
  if (closing) {
    AfterShow();
  } else {
    AfterHide();
  }
}

void Shutter::Show(Delegate after, float delay) {
  afterShowComplete = std::move(after);
  delayAfterShow = delay;
  SetState(State::Closing);
  Play("show");
  autoHide = false;
}

void Shutter::AutoShow(Delegate after) {
  afterShowComplete = std::move(after);
  delayAfterShow = 0.0f;
  SetState(State::Closing);
  Play("show");
  autoHide = true;
}

void Shutter::Hide(Delegate after) {
  afterHideComplete = std::move(after);
  SetState(State::Opening);
  Play("hide");
  autoHide = false;
}

void Shutter::AfterShow() {
  SetState(State::Closed);
  // Taken out before it runs: a callback that closes the curtain again keeps its own callback.
  if (afterShowComplete) {
    Delegate callback = std::move(afterShowComplete);
    afterShowComplete = {};
    callback();
  }
  if (autoHide) Hide({});
  autoHide = false;
}

void Shutter::AfterHide() {
  SetState(State::Open);
  if (afterHideComplete) {
    Delegate callback = std::move(afterHideComplete);
    afterHideComplete = {};
    callback();
  }
}

}  // namespace hs
