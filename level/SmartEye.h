// Looks up the partner's object on the first frame (scenes use it for facing art).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace hs {

class SmartEye final : public Component {
 public:
  static void Reflect(TypeBuilder<SmartEye>& t);
  Ref<GameObject> otherBlob;
  void Start() override;
};

}  // namespace hs
