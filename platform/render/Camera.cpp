/*
 * Finds the main camera and converts points between world, screen and viewport. Conversions build
 * a fresh CameraView from the object's position and the current Screen size, so no result outlives
 * a move or a resize. The viewport methods are layered on the screen ones, and width and height
 * are held to at least 1 so that dividing by them is defined.
 */
#include "platform/render/Camera.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/os/Screen.h"

namespace hs {

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("orthographicSize", &Camera::orthographicSize);
  t.Field("depth", &Camera::depth);
  t.Field("clearFlags", &Camera::clearFlags);
  t.Field("backgroundColor", &Camera::backgroundColor);
  t.Field("cullingMask", &Camera::cullingMask);
}

Camera* Camera::main() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  for (GameObject* o : engine->FindGameObjectsWithTag("MainCamera")) {
    for (Camera* c : o->GetComponents<Camera>()) {
      if (c->enabled()) return c;
    }
  }
  return nullptr;
}

CameraView Camera::View() const {
  CameraView v;
  v.centre = gameObject() ? go().position() : Vec2{};
  // The comparison is false for zero, negative and NaN sizes alike, so all of them become 1e-4.
  v.orthographicSize = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
  v.width = std::max(1, Screen::width());
  v.height = std::max(1, Screen::height());
  return v;
}

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }
int Camera::pixelWidth() const { return std::max(1, Screen::width()); }
int Camera::pixelHeight() const { return std::max(1, Screen::height()); }

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
  const CameraView v = View();
  // CameraView counts y from the top: in a picture 600 high, screen y 0 is pixel y 600.
  return v.PixelToWorld({screen.x, static_cast<float>(v.height) - screen.y});
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
  const CameraView v = View();
  const Vec2 p = v.WorldToPixel(world);
  return {p.x, static_cast<float>(v.height) - p.y};
}

Vec2 Camera::ViewportToWorldPoint(Vec2 viewport) const {
  return ScreenToWorldPoint({viewport.x * pixelWidth(), viewport.y * pixelHeight()});
}

Vec2 Camera::WorldToViewportPoint(Vec2 world) const {
  const Vec2 s = WorldToScreenPoint(world);
  return {s.x / pixelWidth(), s.y / pixelHeight()};
}

}  // namespace hs
