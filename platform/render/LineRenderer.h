// A polyline (ropes): points in world space (or in the object's space), a width that runs from
// startWidth to endWidth and a colour from startColor to endColor along its length, mitred
// corners and optional round caps. The material's colour multiplies it; a material texture is
// stretched once along the whole line.
#pragma once

#include "platform/engine/Tintable.h"
#include "platform/render/Renderer.h"

#include <vector>

namespace hs {

class LineRenderer final : public Renderer, public Tintable {
 public:
  std::vector<Vec2> positions;
  /// Points are world positions; when false they are in the object's own space.
  bool useWorldSpace = true;
  float startWidth = 0.1f;  ///< world units
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  /// Segments of each round end cap; 0 ends the line square at its points.
  int numCapVertices = 0;
  /// Joins the last point back to the first.
  bool loop = false;

  static void Reflect(TypeBuilder<LineRenderer>& t);

  int positionCount() const { return static_cast<int>(positions.size()); }
  /// Grows (new points at the origin) or shrinks the list of points.
  void SetPositionCount(int count);
  /// Sets one point; an index outside the list is ignored.
  void SetPosition(int index, Vec2 position);
  Vec2 GetPosition(int index) const;
  void SetPositions(std::vector<Vec2> points) { positions = std::move(points); }
  void SetWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
  }
  void SetColors(Color start, Color end) {
    startColor = start;
    endColor = end;
  }

  /// The start colour; setting a colour sets both ends.
  Color GetColor() const override { return startColor; }
  void SetColor(Color c) override { startColor = endColor = c; }
  void SetAlpha(float alpha) override {
    startColor.a = alpha;
    endColor.a = alpha;
  }

  void Draw(RenderDevice& device, const CameraView& view) override;
};

}  // namespace hs
