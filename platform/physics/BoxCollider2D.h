// A box collider: `size` (width, height) in the object's units, centred on `offset`.
#pragma once

#include "platform/physics/Collider2D.h"

namespace hs {

class BoxCollider2D final : public Collider2D {
 public:
  static void Reflect(TypeBuilder<BoxCollider2D>& t);

  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);

  bool BuildPieces(const ShapeFrame& frame, std::vector<ShapePiece>& out, std::string& why) const override;

 private:
  Vec2 size_{1.0f, 1.0f};
};

}  // namespace hs
