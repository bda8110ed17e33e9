// A picture in the world: an art file drawn centred on its object, at `size` world units (the
// art's own size when zero), turned and scaled with the object, tinted by `color` and the
// material's colour.
#pragma once

#include "platform/engine/Tintable.h"
#include "platform/render/Renderer.h"

#include <string>

namespace hs {

class SpriteRenderer final : public Renderer, public Tintable {
 public:
  std::string sprite;  ///< art path under data/art ("level/flower.svg"); empty draws nothing
  Vec2 size;           ///< world units; (0, 0) means the art's own size
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

  static void Reflect(TypeBuilder<SpriteRenderer>& t);

  void SetSprite(std::string path) { sprite = std::move(path); }
  /// The size drawn, in the object's local units (before its scale).
  Vec2 DrawnSize() const;
  /// World-space corners (bottom-left, bottom-right, top-right, top-left) of the drawn quad.
  void WorldCorners(Vec2 out[4]) const;

  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }

  void Draw(RenderDevice& device, const CameraView& view) override;
};

/// Draws `sprite` over four world corners (the order of SpriteRenderer::WorldCorners).
void DrawSpriteQuad(RenderDevice& device, const CameraView& view, const std::string& sprite,
                    const Vec2 world[4], Color color, bool flipX, bool flipY);

}  // namespace hs
