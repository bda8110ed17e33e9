// The debug menu's frame-rate display: frames per real second, averaged over half a second.
#pragma once

#include "platform/engine/Component.h"

namespace hs {

class FpsCounter final : public Component {
 public:
  static void Reflect(TypeBuilder<FpsCounter>& t);
  void OnEnable() override;
  void Update() override;

 private:
  double seconds_ = 0.0;
  int frames_ = 0;
};

}  // namespace hs
