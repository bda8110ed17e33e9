/*
 * Derives a canvas's nesting and effective render mode on demand from the hierarchy and its camera
 * reference.
 */
#include "platform/ui/Canvas.h"

#include "platform/engine/Registry.h"
#include "platform/render/Camera.h"

namespace hs {

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("renderMode", &Canvas::renderMode);
  t.Field("sortingOrder", &Canvas::sortingOrder);
  t.Field("worldCamera", &Canvas::worldCamera);
}

bool Canvas::isRootCanvas() const {
  // Starts at the parent, so the canvas does not find itself; one at any height above makes it
  // nested.
  for (const GameObject* o = go().parent(); o; o = o->parent()) {
    if (o->GetComponent<Canvas>()) return false;
  }
  return true;
}

RenderMode Canvas::effectiveMode() const {
  if (renderMode == RenderMode::ScreenSpaceCamera && !worldCamera) return RenderMode::ScreenSpaceOverlay;
  return renderMode;
}

}  // namespace hs
