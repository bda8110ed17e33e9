// A pressable control: while a pointer holds it down its target graphic takes the pressed tint;
// the click fires when the pointer comes up again over the same button, and only while the
// button and every canvas group above it are interactable (a switched-off button still catches
// the pointer, so nothing beneath reacts).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace hs {

class Button final : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler {
 public:
  bool interactable = true;
  /// The graphic that shows the button's state; empty means the first graphic on this object.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
  float colorMultiplier = 1.0f;
  /// Runs on every click.
  ActionList onClick;

  static void Reflect(TypeBuilder<Button>& t);

  void SetInteractable(bool on) { interactable = on; }
  /// The own switch, the component's enabled state and every canvas group above.
  bool IsInteractable() const;
  /// Acts as a click would (scene wiring, tools).
  void Press();

  bool isPressed() const { return pressed_; }
  /// Whether the pointer holding the button is over it (the pressed tint shows only then).
  void SetPointerOver(bool over) { over_ = over; }
  /// Puts the tint of the current state on the target graphic.
  void RefreshLook();

  void OnPointerDown() override;
  void OnPointerUp() override;
  void OnPointerClick() override;
  void OnDisable() override;

 private:
  Graphic* Target() const;
  bool pressed_ = false;
  bool over_ = false;
};

}  // namespace hs
