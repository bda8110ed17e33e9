// Plays the "flash" state of its own animation when asked.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace hs {

class Animator;

class Flash final : public Component {
 public:
  static void Reflect(TypeBuilder<Flash>& t);
  Ref<Animator> ani;
  void Start() override;
  void DoFlash();
};

}  // namespace hs
