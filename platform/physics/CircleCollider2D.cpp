/*
 * Yields one circle piece, with its centre and radius moved into the body's frame, and marks the
 * shape for rebuilding when the radius changes.
 */
#include "platform/physics/CircleCollider2D.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

#include <cmath>

namespace hs {

void CircleCollider2D::Reflect(TypeBuilder<CircleCollider2D>& t) {
  t.Inherit<Collider2D>();
  t.Field("radius", &CircleCollider2D::radius_);
}

void CircleCollider2D::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

bool CircleCollider2D::BuildPieces(const ShapeFrame& frame, std::vector<ShapePiece>& out,
                                   std::string& why) const {
  if (!std::isfinite(radius_) || radius_ <= 0.0f) {
    why = Cat("radius must be a positive number (it is ", radius_, ")");
    return false;
  }
  const float r = radius_ * frame.RadiusScale();
  const Vec2 c = frame.ToBody(offset());
  // Checked again after scaling: a scale of zero makes a good radius 0, and a huge one can
  // overflow it. Radius 0.5 under scale (2, -3) gives 1.5.
  if (!std::isfinite(r) || r <= 0.0f || !std::isfinite(c.x) || !std::isfinite(c.y)) {
    why = "the scaled circle is not finite";
    return false;
  }
  out.push_back({ShapePiece::Kind::Circle, {c}, r});
  return true;
}

}  // namespace hs
