// Runs its actions the moment a pointer goes down on its object, so scene data can bind a
// control's press rather than its release.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"
#include "platform/ui/PointerEvents.h"

namespace hs {

class PressHandler final : public Component, public PointerDownHandler {
 public:
  static void Reflect(TypeBuilder<PressHandler>& t);
  /// Actions run when a pointer goes down (scene data).
  ActionList OnPress;
  void OnPointerDown() override { OnPress.Invoke(); }
};

}  // namespace hs
