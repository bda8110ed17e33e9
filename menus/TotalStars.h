// A counter label: every star (flower) earned in all stages, refreshed on every interface pass.
#pragma once

#include "platform/engine/Component.h"

namespace hs {

class Text;

class TotalStars final : public Component {
 public:
  static void Reflect(TypeBuilder<TotalStars>& t);
  void Awake() override;
  void LateUpdate() override;

 private:
  Ref<Text> text_;
};

}  // namespace hs
