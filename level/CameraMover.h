// On a scrolling camera: the far background scrolls against it.
#pragma once

#include "platform/engine/Component.h"

namespace hs {

class CameraMover final : public Component {
 public:
  void Update() override;
};

}  // namespace hs
