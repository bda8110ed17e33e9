// The label of the language switch on the settings screen: it always shows the current
// language's code ("ZH_CN").
#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/Text.h"

namespace hs {

class LocalisationButton final : public Component {
 public:
  /// The text label on the same object, cached when created.
  Ref<Text> textField;

  static void Reflect(TypeBuilder<LocalisationButton>& t);

  void Awake() override;
  void Update() override;
};

}  // namespace hs
