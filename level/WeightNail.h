// A weight pinned in place by a hinge joint of its own (a nail that ropes hang things between).
#pragma once

#include "level/Weight.h"

namespace hs {

class HingeJoint2D;

class WeightNail final : public Weight {
 public:
  static void Reflect(TypeBuilder<WeightNail>& t);

  /// The nail's sprite is not drawn.
  bool isHiden = true;
  /// Its own hinge joint, from the scene.
  Ref<HingeJoint2D> joint;

  void Awake() override;
};

}  // namespace hs
