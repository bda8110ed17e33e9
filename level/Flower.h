// A flower: the level's star. Ordinary flowers add to the controller's count, the super flower
// sets its flag; a timed flower's ring drains from the first cut and the flower wilts at zero.
#pragma once

#include "platform/engine/Component.h"

namespace hs {

class Animator;
class Image;

class Flower final : public Component {
 public:
  static void Reflect(TypeBuilder<Flower>& t);

  Ref<Animator> ani;          ///< states "collect" and "hide" (cached when created)
  bool super_flower = false;  ///< this is the super flower (scene data)
  bool isTimer = false;       ///< wilts after `time` seconds from the first cut (scene data)
  float time = 0.0f;          ///< seconds left; counts down (scene data)
  float s = 0.0f;             ///< tick length: 1 / (10 × time)
  float full = 0.0f;          ///< the starting time
  Ref<Image> scale;           ///< the timer ring (scene data)
  bool isStarCollected = false;

  void Awake() override;
  /// Collects once: animation, sound, and the count or the super-flower flag.
  void Collect();
  /// Starts the countdown of a timed flower.
  void StartTimer();
  /// Deactivates the flower (its animations call this at their end).
  void Destroy();

 private:
  Routine Tick();
};

}  // namespace hs
