// A development helper: placed in a scene, it opens every level of stages 1 to 5 when the scene starts.
#pragma once

#include "platform/engine/Component.h"

namespace hs {

class Unblocker final : public Component {
 public:
  void Start() override;
};

}  // namespace hs
