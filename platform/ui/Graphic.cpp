#include "platform/ui/Graphic.h"

#include "platform/engine/Registry.h"

#include <cmath>

namespace hs {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color);
  t.Field("raycastTarget", &Graphic::raycastTarget);
}

UiRect Graphic::rect() const {
  if (const auto* rt = GetComponent<RectTransform>()) return rt->rect();
  return {};
}

bool Graphic::ContainsWorldPoint(Vec2 world) const {
  // An element shrunk to nothing (a menu that pops in from scale 0) covers no point.
  const Vec2 s = go().lossyScale();
  if (std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f) return false;
  return rect().Contains(go().InverseTransformPoint(world));
}

Vec2 Graphic::PixelsPerUnit(const UiSpace& space) const {
  const Vec2 o = LocalToPixel(space, {0.0f, 0.0f});
  return {Vec2::Distance(o, LocalToPixel(space, {1.0f, 0.0f})),
          Vec2::Distance(o, LocalToPixel(space, {0.0f, 1.0f}))};
}

}  // namespace hs
