/*
 * Turns an open line into separate two-point edge pieces, so n points give n - 1 pieces; new
 * points mark the shape for rebuilding.
 */
#include "platform/physics/EdgeCollider2D.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

#include <box2d/b2_common.h>

#include <cmath>

namespace hs {

void EdgeCollider2D::Reflect(TypeBuilder<EdgeCollider2D>& t) {
  t.Inherit<Collider2D>();
  t.Field("points", &EdgeCollider2D::points_);
}

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  ShapeChanged();
}

bool EdgeCollider2D::BuildPieces(const ShapeFrame& frame, std::vector<ShapePiece>& out,
                                 std::string& why) const {
  if (points_.size() < 2) {
    why = Cat("an edge needs at least 2 points (it has ", points_.size(), ")");
    return false;
  }
  std::vector<Vec2> pts;
  for (size_t i = 0; i < points_.size(); ++i) {
    // Mapped first, so the gap tested below is the one in the body's frame: points 1 apart under a
    // scale of 0.001 end up 0.001 apart.
    const Vec2 p = frame.ToBody(points_[i] + offset());
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      why = Cat("point ", i, " is not a finite number");
      return false;
    }
    pts.push_back(p);
  }
  // One two-sided segment per pair: Box2D's chains collide on one side only.
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    if (Vec2::Distance(pts[i], pts[i + 1]) < b2_linearSlop) {
      why = Cat("points ", i, " and ", i + 1, " are closer than ", b2_linearSlop, " m");
      // Drops the segments already added, so a refused line leaves no half-built shape.
      out.clear();
      return false;
    }
    out.push_back({ShapePiece::Kind::Edge, {pts[i], pts[i + 1]}, 0.0f});
  }
  return true;
}

}  // namespace hs
