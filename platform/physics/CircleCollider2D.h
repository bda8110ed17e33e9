// A circle collider: `radius` in the object's units, centred on `offset`.
#pragma once

#include "platform/physics/Collider2D.h"

namespace hs {

class CircleCollider2D final : public Collider2D {
 public:
  static void Reflect(TypeBuilder<CircleCollider2D>& t);

  float radius() const { return radius_; }
  void SetRadius(float radius);

  bool BuildPieces(const ShapeFrame& frame, std::vector<ShapePiece>& out, std::string& why) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace hs
