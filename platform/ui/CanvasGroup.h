// Settings for a whole branch of an interface: its opacity, whether its controls react, and
// whether it catches pointers at all. Groups nest: opacities multiply and either switch off
// wins, unless a group ignores its parents.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Tintable.h"

namespace hs {

class CanvasGroup final : public Component, public Tintable {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  static void Reflect(TypeBuilder<CanvasGroup>& t);

  Color GetColor() const override { return {1.0f, 1.0f, 1.0f, alpha}; }
  void SetColor(Color c) override { alpha = c.a; }
  void SetAlpha(float a) override { alpha = a; }
};

/// The combined effect of every group above and on an object.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject& object);

}  // namespace hs
