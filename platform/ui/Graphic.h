// The base of interface elements that draw (images and text): a colour, whether pointers hit it,
// and the tint a button puts on it for its pressed and disabled looks.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Tintable.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/RectTransform.h"

namespace hs {

/// How an interface's own world coordinates reach the picture: overlays use screen pixels (origin
/// at the bottom-left, y up); camera and world canvases go through a camera.
struct UiSpace {
  bool overlay = true;
  CameraView view;
  int pictureHeight = 1;
  Vec2 ToPixel(Vec2 p) const {
    return overlay ? Vec2{p.x, static_cast<float>(pictureHeight) - p.y} : view.WorldToPixel(p);
  }
};

class Graphic : public Component, public Tintable {
 public:
  Color color = Color::White();
  /// Whether pointers hit this element (and stop at it).
  bool raycastTarget = true;

  static void Reflect(TypeBuilder<Graphic>& t);

  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }

  /// The multiplier a button sets on its target for pressed and disabled looks.
  void SetStateTint(Color tint) { stateTint_ = tint; }
  Color stateTint() const { return stateTint_; }

  /// The element's rectangle in its own units (empty without a RectTransform).
  UiRect rect() const;
  /// Whether a point in the interface's world coordinates lies on the element.
  bool ContainsWorldPoint(Vec2 world) const;

  /// Draws the element; `alpha` is the opacity of the groups above it.
  virtual void DrawGraphic(RenderDevice& device, const UiSpace& space, float alpha) = 0;

 protected:
  /// Picture pixels of points in the element's own units.
  Vec2 LocalToPixel(const UiSpace& space, Vec2 local) const {
    return space.ToPixel(go().TransformPoint(local));
  }
  /// Picture pixels per local unit along x and y (for choosing texture and font sizes).
  Vec2 PixelsPerUnit(const UiSpace& space) const;

 private:
  Color stateTint_ = Color::White();
};

}  // namespace hs
