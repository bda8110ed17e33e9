// The version label: "Version 0.1.0" in the current language, filled each time it is enabled.
#pragma once

#include "platform/engine/Component.h"

namespace hs {

class VersionText final : public Component {
 public:
  static void Reflect(TypeBuilder<VersionText>& t);
  void OnEnable() override;
};

}  // namespace hs
