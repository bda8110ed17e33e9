// The badge on the awards button: shown exactly while an opened award has not been looked at
// in the awards list ("newItem" above 0).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace hs {

class BT_Award final : public Component {
 public:
  static void Reflect(TypeBuilder<BT_Award>& t);

  /// The badge object (scene data).
  Ref<GameObject> newItem;

  void Update() override;
};

}  // namespace hs
