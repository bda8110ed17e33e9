// A sprite deformed over a ring of points (the jelly blobs): a triangle fan from the ring's centre
// to its points, with texture coordinates taken from the points' rest positions, so the art
// squashes and wobbles with the soft body. The ring comes from a RingSource on this object or on
// the object `ringSource` names; without one the sprite is drawn flat.
#pragma once

#include "platform/engine/RingSource.h"
#include "platform/engine/Tintable.h"
#include "platform/render/Renderer.h"

#include <string>

namespace hs {

class SoftSpriteRenderer final : public Renderer, public Tintable {
 public:
  std::string sprite;
  /// World size of the art box; (0, 0) means the art's own size.
  Vec2 size;
  Color color = Color::White();
  /// The object whose RingSource shapes the mesh; empty means this object.
  Ref<GameObject> ringSource;
  /// How far out the mesh reaches, as a share of half the art box: 1 covers the box's inscribed
  /// circle (so a ring at the body's edge still carries a tuft or bow drawn above it).
  float meshExtent = 1.0f;
  /// The art keeps its top up while the ring turns (it still squashes and wobbles with the ring),
  /// so what is drawn on top of it and stays upright (a face) stays where the art expects it.
  bool upright = false;

  static void Reflect(TypeBuilder<SoftSpriteRenderer>& t);

  /// The ring this renderer follows, or nullptr.
  const RingSource* FindRing() const;

  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }

  void Draw(RenderDevice& device, const CameraView& view) override;
};

}  // namespace hs
