// Keeps its object only when a level is opened on its own (no game manager): a level's own
// backdrop, which the shared far background of the main scene replaces in the full game.
#pragma once

#include "platform/engine/Component.h"

namespace hs {

class StandAloneOnly final : public Component {
 public:
  void Awake() override;
};

}  // namespace hs
