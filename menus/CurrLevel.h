// A label that shows the number of the level being played (or last played), drawn from the game
// flow every frame before the interface is drawn.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Reflect.h"

namespace hs {

class Text;

class CurrLevel final : public Component {
 public:
  static void Reflect(TypeBuilder<CurrLevel>&) {}

  void Awake() override;
  /// The own text becomes the current level number in decimal.
  void LateUpdate() override;

 private:
  Ref<Text> text_;
};

}  // namespace hs
