// The animation system: advances every active, enabled Animator and every tween once a frame,
// after LateUpdate (stage 6 of the frame), each with scaled or unscaled time as it asks.
#pragma once

#include "platform/engine/Engine.h"

namespace hs {

class AnimationSystem final : public EngineSystem {
 public:
  void LateFrame(Engine& engine) override;
};

}  // namespace hs
