// The pop effect a dying blob leaves behind; its animation calls Lose.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace hs {

class Burst final : public Component {
 public:
  static void Reflect(TypeBuilder<Burst>& t);
  void Lose();
};

}  // namespace hs
