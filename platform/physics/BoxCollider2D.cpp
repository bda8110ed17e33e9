/*
 * Describes a box as four corners in the body's frame and leaves the polygon checks and the
 * winding to ConvexPiecesOf; a new size marks the shape for rebuilding.
 */
#include "platform/physics/BoxCollider2D.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

#include <cmath>

namespace hs {

void BoxCollider2D::Reflect(TypeBuilder<BoxCollider2D>& t) {
  t.Inherit<Collider2D>();
  t.Field("size", &BoxCollider2D::size_);
}

void BoxCollider2D::SetSize(Vec2 size) {
  size_ = size;
  ShapeChanged();
}

bool BoxCollider2D::BuildPieces(const ShapeFrame& frame, std::vector<ShapePiece>& out,
                                std::string& why) const {
  // NaN is false in both comparisons with zero, so only the finite tests stop it.
  if (!std::isfinite(size_.x) || !std::isfinite(size_.y) || size_.x <= 0.0f || size_.y <= 0.0f) {
    why = Cat("size must be positive (it is ", size_.x, " x ", size_.y, ")");
    return false;
  }
  const Vec2 h = size_ * 0.5f, o = offset();
  std::vector<Vec2> corners = {frame.ToBody(o + Vec2{-h.x, -h.y}), frame.ToBody(o + Vec2{h.x, -h.y}),
                               frame.ToBody(o + Vec2{h.x, h.y}), frame.ToBody(o + Vec2{-h.x, h.y})};
  return ConvexPiecesOf(std::move(corners), out, why);
}

}  // namespace hs
