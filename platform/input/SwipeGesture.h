// Swipe gestures from the first finger down (or, without touches, the left mouse button):
// swipe-start once the pointer has moved far enough from where it came down, swipe on every
// movement after that, swipe-end when it lifts. Positions are game-screen pixels, y from the
// bottom. The input system advances it once a frame, after the frame's input snapshot.
#pragma once

#include "platform/engine/Math.h"

#include <functional>

namespace hs {

/// Direction of the line from the gesture's start to its current position. `Other` while that
/// line is still shorter than the swipe threshold.
enum class SwipeDirection { None = 0, Left, Right, Up, Down, UpLeft, UpRight, DownLeft, DownRight, Other };

struct Gesture {
  int fingerIndex = -1;  ///< the touch's finger id, or -1 for the mouse
  Vec2 startPosition;    ///< where the pointer came down
  Vec2 position;         ///< where it is now
  Vec2 deltaPosition;    ///< movement since the previous frame
  SwipeDirection swipe = SwipeDirection::None;
  float swipeLength = 0.0f;  ///< distance from start to now, pixels
  double actionTime = 0.0;   ///< unscaled seconds since the pointer came down
};

class SwipeGesture final {
 public:
  using Handler = std::function<void(const Gesture&)>;
  /// Subscriptions return an id for Unsubscribe.
  static int OnSwipeStart(Handler handler);
  static int OnSwipe(Handler handler);
  static int OnSwipeEnd(Handler handler);
  static void Unsubscribe(int id);

  /// The direction of a movement from `from` to `to` (eight 45° sectors), `Other` when shorter
  /// than `threshold` pixels.
  static SwipeDirection DirectionOf(Vec2 from, Vec2 to, float threshold);
  /// Pixels the pointer must travel before a swipe starts (input settings "swipeThreshold", 8).
  static float threshold();
  static void SetThreshold(float pixels);

  /// Advances the gesture from the current input snapshot (the input system calls it).
  static void Update(double unscaledTime);
  /// Forgets the gesture under way and every subscription.
  static void Reset();
};

}  // namespace hs
