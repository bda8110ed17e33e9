// A counter label: the number of super flowers collected, refreshed on every interface pass.
#pragma once

#include "platform/engine/Component.h"

namespace hs {

class Text;

class TotalFlowers final : public Component {
 public:
  static void Reflect(TypeBuilder<TotalFlowers>& t);
  void Awake() override;
  void LateUpdate() override;
  /// The super-flower count.
  static int GetCountFlowers();

 private:
  Ref<Text> text_;
};

}  // namespace hs
