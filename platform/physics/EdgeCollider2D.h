// An edge collider: an open line through two or more points in the object's units, shifted by
// `offset`; it collides on both sides.
#pragma once

#include "platform/physics/Collider2D.h"

namespace hs {

class EdgeCollider2D final : public Collider2D {
 public:
  static void Reflect(TypeBuilder<EdgeCollider2D>& t);

  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);

  bool BuildPieces(const ShapeFrame& frame, std::vector<ShapePiece>& out, std::string& why) const override;

 private:
  std::vector<Vec2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

}  // namespace hs
