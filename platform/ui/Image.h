// A picture in the interface: art stretched over the element's rectangle (or fitted inside it
// keeping its proportions), or a plain colour when there is no art. A filled image shows only a
// share of itself: a horizontal or vertical part, or a pie swept round the centre (the flower's
// timer ring drains clockwise from the top).
#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace hs {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class Image final : public Graphic {
 public:
  std::string sprite;  ///< art path; empty draws the colour over the whole rectangle
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top,
  /// 3 left. -1 picks left, bottom and top (for the radial methods).
  int fillOrigin = -1;
  /// The share shown, 0..1.
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  bool preserveAspect = false;

  static void Reflect(TypeBuilder<Image>& t);

  void SetSprite(std::string path) { sprite = std::move(path); }
  void SetFillAmount(float amount) { fillAmount = Clamp01(amount); }
  /// Makes the element the art's own size (100 art units are 100 canvas units).
  void SetNativeSize();

  /// The part of the rectangle the art covers (after preserveAspect), in local units.
  UiRect DrawnRect() const;

  void DrawGraphic(RenderDevice& device, const UiSpace& space, float alpha) override;
};

}  // namespace hs
