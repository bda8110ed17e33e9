// Tweens: move an object's world x to a value over a time with an ease, the way the carousel
// slides its plates. Tweens advance with the animation system each frame (scaled time unless
// asked otherwise) and die with their object.
#pragma once

#include "platform/engine/GameObject.h"

#include <functional>

namespace hs {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack };

using TweenId = unsigned long long;

class Tween final {
 public:
  /// Moves the object's world x to `x` in `seconds`; replaces a running x tween on the same object.
  static TweenId MoveX(GameObject* object, float x, float seconds, Ease ease = Ease::OutQuad,
                       std::function<void()> onComplete = {}, bool unscaled = false);
  /// Stops every tween of the object where it is (no completion call).
  static void Kill(GameObject* object);
  static bool IsTweening(const GameObject* object);
  /// Applies an ease to t in 0..1.
  static float Evaluate(Ease ease, float t);
  /// Advances the tweens of `engine`'s objects by one frame (the animation system calls this).
  static void Advance(Engine& engine, float scaledDt, float unscaledDt);
};

}  // namespace hs
