// A polygon collider: a simple outline of 3 to 8 points (Box2D's vertex limit) in the object's
// units, shifted by `offset`. A concave outline is split into convex pieces.
#pragma once

#include "platform/physics/Collider2D.h"

namespace hs {

class PolygonCollider2D final : public Collider2D {
 public:
  static void Reflect(TypeBuilder<PolygonCollider2D>& t);

  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);

  bool BuildPieces(const ShapeFrame& frame, std::vector<ShapePiece>& out, std::string& why) const override;

 private:
  std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace hs
