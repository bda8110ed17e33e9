// The first-cut tutorial hint: hides itself once the player has cut.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace hs {

class Animator;

class Hint final : public Component {
 public:
  static void Reflect(TypeBuilder<Hint>& t);
  Color color{1.0f, 0.0f, 0.0f, 1.0f};  ///< tint of the part that shows it (scene data)
  /// The renderer that shows the colour: scene data (the swipe's trace), else the hint's own.
  Ref<Component> rend;
  Ref<Animator> ani;
  bool isHiden = false;

  void Start() override;
  void Update() override;
  void Hide();
  void A_Hide();
};

}  // namespace hs
