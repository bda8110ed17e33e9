/*
 * Follows one pointer at a time through the per-frame snapshot in Input and calls subscribers as
 * it starts, moves and ends a swipe. Subscriptions, threshold and the tracked pointer share one
 * static state. Update first finds where the pointer is, then either begins tracking, ends it or
 * reports movement; a press that never travels the threshold fires nothing.
 */
#include "platform/input/SwipeGesture.h"

#include "platform/engine/ProcessState.h"
#include "platform/input/Input.h"

#include <cmath>
#include <vector>

namespace hs {

namespace {

enum class Kind { Start, Move, End };

struct Subscription {
  int id;
  Kind kind;
  SwipeGesture::Handler handler;
};

// Lives from press to lift. The started flag is set only while down is, once the threshold has
// been passed.
struct Tracker {
  bool down = false;
  bool started = false;
  int finger = -1;  // -1: the mouse
  Vec2 start;
  Vec2 last;
  double downTime = 0.0;
};

struct State {
  std::vector<Subscription> subs;
  int nextId = 1;
  float threshold = 8.0f;
  Tracker t;
};

State& S() {
  static State s;
  static const bool reset = ResetWhenEnginesEnd(&SwipeGesture::Reset);
  (void)reset;
  return s;
}

// An empty handler gets 0, which no subscription uses because ids count from 1. Reset starts the
// count again, so ids must not be kept past it.
int Add(Kind kind, SwipeGesture::Handler h) {
  if (!h) return 0;
  State& s = S();
  s.subs.push_back({s.nextId, kind, std::move(h)});
  return s.nextId++;
}

// Loops over a copy and looks each id up again before calling: a handler removed earlier in the
// round is skipped, and one added during it waits for the next event.
void Fire(Kind kind, const Gesture& g) {
  // Handlers may subscribe or unsubscribe while we call them.
  const auto subs = S().subs;
  for (const auto& sub : subs) {
    if (sub.kind != kind) continue;
    bool still = false;
    for (const auto& s : S().subs) still = still || s.id == sub.id;
    if (still) sub.handler(g);
  }
}

}  // namespace

int SwipeGesture::OnSwipeStart(Handler h) { return Add(Kind::Start, std::move(h)); }
int SwipeGesture::OnSwipe(Handler h) { return Add(Kind::Move, std::move(h)); }
int SwipeGesture::OnSwipeEnd(Handler h) { return Add(Kind::End, std::move(h)); }

void SwipeGesture::Unsubscribe(int id) {
  auto& subs = S().subs;
  for (auto it = subs.begin(); it != subs.end(); ++it) {
    if (it->id == id) {
      subs.erase(it);
      return;
    }
  }
}

float SwipeGesture::threshold() { return S().threshold; }
// A negative, infinite or NaN value is ignored and the old threshold stays.
void SwipeGesture::SetThreshold(float pixels) {
  if (std::isfinite(pixels) && pixels >= 0.0f) S().threshold = pixels;
}

SwipeDirection SwipeGesture::DirectionOf(Vec2 from, Vec2 to, float threshold) {
  const Vec2 d = to - from;
  const float len = d.Length();
  // Written as a negation so that a NaN length also gives Other. Zero length has no direction,
  // even with a threshold of 0.
  if (!(len >= threshold) || len <= 0.0f) return SwipeDirection::Other;
  // Eight sectors of 45°, each centred on its direction; y grows upward.
  float deg = std::atan2(d.y, d.x) * kRad2Deg;
  if (deg < 0.0f) deg += 360.0f;
  static constexpr SwipeDirection kSectors[8] = {
      SwipeDirection::Right, SwipeDirection::UpRight,  SwipeDirection::Up,   SwipeDirection::UpLeft,
      SwipeDirection::Left,  SwipeDirection::DownLeft, SwipeDirection::Down, SwipeDirection::DownRight};
  // Half a sector is added so that each one is centred: 50° gives 72.5 / 45, sector 1, UpRight.
  // The modulo wraps the top end: 350° gives 372.5 / 45, sector 8, which becomes 0, Right.
  const int sector = static_cast<int>(std::floor((deg + 22.5f) / 45.0f)) % 8;
  return kSectors[sector];
}

void SwipeGesture::Update(double now) {
  State& s = S();
  Tracker& t = s.t;
  // Where is the pointer this frame, and is it down?
  bool down = false, ended = false;
  Vec2 pos = t.last;
  int finger = -1;
  if (t.down && t.finger >= 0) {
    // Follow the finger the gesture began with.
    bool found = false;
    for (const Touch& touch : Input::touches()) {
      if (touch.fingerId != t.finger) continue;
      found = true;
      pos = touch.position;
      finger = touch.fingerId;
      down = touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
      ended = !down;
    }
    // A finger missing from the snapshot ends the gesture at its last known position.
    if (!found) ended = true;
  } else if (t.down) {
    pos = Input::mousePosition();
    down = Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0);
    ended = !down;
  } else if (Input::touchCount() > 0) {
    const Touch first = Input::GetTouch(0);
    // Only a fresh touch begins a gesture; a finger already resting on the screen when the last
    // one ended is not picked up.
    if (first.phase == TouchPhase::Began) {
      down = true;
      finger = first.fingerId;
      pos = first.position;
    }
  } else if (Input::GetMouseButtonDown(0)) {
    down = true;
    pos = Input::mousePosition();
  }

  auto gesture = [&](Vec2 at) {
    Gesture g;
    g.fingerIndex = t.finger;
    g.startPosition = t.start;
    g.position = at;
    g.deltaPosition = at - t.last;
    g.swipeLength = Vec2::Distance(t.start, at);
    g.swipe = DirectionOf(t.start, at, s.threshold);
    g.actionTime = now - t.downTime;
    return g;
  };

  if (!t.down) {
    if (!down) return;
    t = Tracker{true, false, finger, pos, pos, now};
    return;
  }
  if (ended) {
    // Fired before the tracker is cleared, because the gesture is built from it.
    if (t.started) Fire(Kind::End, gesture(pos));
    t = Tracker{};
    return;
  }
  const bool moved = pos != t.last;
  // With threshold 8 and a start at (100, 100), (105, 105) is 7.07 away and does nothing, while
  // (106, 106) is 8.49 away and starts the swipe. Start and Move then both fire in that frame.
  if (!t.started && Vec2::Distance(t.start, pos) >= s.threshold && s.threshold >= 0.0f && moved) {
    t.started = true;
    Fire(Kind::Start, gesture(pos));
  }
  if (t.started && moved) Fire(Kind::Move, gesture(pos));
  // Must stay last: the gestures above take their delta from the previous position.
  t.last = pos;
}

void SwipeGesture::Reset() { S() = State(); }

}  // namespace hs
