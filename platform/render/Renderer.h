// The base of everything a camera draws in the world (sprites, polylines, deformed meshes,
// particles): a sorting order, a material, and the draw call the render system makes. Among
// renderers, lower sortingOrder draws first; at equal order, objects further from the camera
// (larger z) draw first, then in creation order.
#pragma once

#include "platform/engine/Component.h"
#include "platform/render/RenderTypes.h"

namespace hs {

class RenderDevice;
struct CameraView;

class Renderer : public Component {
 public:
  int sortingOrder = 0;
  Material material;

  static void Reflect(TypeBuilder<Renderer>& t);

  /// The material's colour, which multiplies whatever this renderer draws.
  void SetMaterialColor(Color color) { material.color = color; }
  Color materialColor() const { return material.color; }

  /// Draws for one camera. Called only while the renderer is active and enabled.
  virtual void Draw(RenderDevice& device, const CameraView& view) = 0;
};

/// The world z of an object (the sum of local z up the hierarchy); it orders drawing only.
float WorldZ(const GameObject& object);

}  // namespace hs
