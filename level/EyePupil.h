// Places a pupil inside its eye white toward the look direction of the blob: the blob turns one
// "look" object toward its partner, and each pupil follows that object's rotation.
#pragma once

#include "platform/engine/Component.h"

namespace hs {

class EyePupil final : public Component {
 public:
  static void Reflect(TypeBuilder<EyePupil>& t);

  Ref<GameObject> look;  ///< the object whose world rotation is the look direction (scene data)
  float radius = 0.05f;  ///< how far the pupil moves from its rest position, world units

  void Awake() override;
  void LateUpdate() override;

 private:
  Vec2 rest_;
};

}  // namespace hs
