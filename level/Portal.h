// One half of a pair of teleporters. When the central body of the Boy or the Girl enters it, that
// blob jumps to the partner portal (the object with the same tag).
#pragma once

#include "platform/engine/Component.h"

namespace hs {

class Blob;

class Portal final : public Component {
 public:
  static void Reflect(TypeBuilder<Portal>& t);

  Ref<GameObject> otherPortal;
  Ref<Blob> blobBoy;
  Ref<Blob> blobGirl;

  void Awake() override;
  void OnTriggerEnter2D(Collider2D* other) override;
};

}  // namespace hs
