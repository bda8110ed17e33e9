/*
 * Turns pointer events into a tint and a click action. Pointer down and up update the held state
 * and the tint, while a click goes through Press, which checks interactability afresh before it
 * emits the event and runs onClick.
 */
#include "platform/ui/Button.h"

#include "platform/engine/EventLog.h"
#include "platform/ui/CanvasGroup.h"

namespace hs {

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::interactable);
  t.Field("targetGraphic", &Button::targetGraphic);
  t.Field("normalColor", &Button::normalColor);
  t.Field("pressedColor", &Button::pressedColor);
  t.Field("disabledColor", &Button::disabledColor);
  t.Field("colorMultiplier", &Button::colorMultiplier);
  t.Field("onClick", &Button::onClick);
  t.Method("Press", &Button::Press);
  t.Method("SetInteractable", &Button::SetInteractable);
}

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupStateOf(go()).interactable;
}

void Button::Press() {
  if (!IsInteractable()) return;
  EventLog::Emit("click", {{"object", go().Path()}});
  onClick.Invoke();
}

Graphic* Button::Target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

void Button::RefreshLook() {
  Graphic* g = Target();
  if (!g) return;
  Color tint = normalColor;
  // Tested before the held state, so a button switched off while held takes the disabled tint at
  // the next refresh.
  if (!IsInteractable()) {
    tint = disabledColor;
  } else if (pressed_ && over_) {
    tint = pressedColor;
  }
  // Alpha is left unscaled: with a multiplier of 2 the default disabled colour goes from 0.784 to
  // 1 per channel and keeps alpha 0.5.
  tint.r = Clamp01(tint.r * colorMultiplier);
  tint.g = Clamp01(tint.g * colorMultiplier);
  tint.b = Clamp01(tint.b * colorMultiplier);
  g->SetStateTint(tint);
}

void Button::OnPointerDown() {
  pressed_ = IsInteractable();
  over_ = true;
  RefreshLook();
}

void Button::OnPointerUp() {
  pressed_ = false;
  RefreshLook();
}

void Button::OnPointerClick() { Press(); }

void Button::OnDisable() {
  pressed_ = false;
  over_ = false;
}

}  // namespace hs
