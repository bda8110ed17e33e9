// Keeps a particle effect moving while the game is frozen (time scale near 0).
#pragma once

#include "platform/engine/Component.h"

namespace hs {

class UnscaledTimeParticle final : public Component {
 public:
  void Update() override;
};

}  // namespace hs
