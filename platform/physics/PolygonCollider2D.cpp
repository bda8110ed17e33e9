#include "platform/physics/PolygonCollider2D.h"

#include "platform/engine/Registry.h"

namespace hs {

void PolygonCollider2D::Reflect(TypeBuilder<PolygonCollider2D>& t) {
  t.Inherit<Collider2D>();
  t.Field("points", &PolygonCollider2D::points_);
}

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  ShapeChanged();
}

bool PolygonCollider2D::BuildPieces(const ShapeFrame& frame, std::vector<ShapePiece>& out,
                                    std::string& why) const {
  std::vector<Vec2> outline;
  outline.reserve(points_.size());
  for (const Vec2& p : points_) outline.push_back(frame.ToBody(p + offset()));
  // The transform never changes how many points there are or whether they are finite, so the
  // messages below speak of the data's points.
  return ConvexPiecesOf(std::move(outline), out, why);
}

}  // namespace hs
