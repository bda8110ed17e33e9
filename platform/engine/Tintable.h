// Components with a colour that animations and effects may change (sprites, images, text,
// polylines, canvas groups through their alpha). Animation tracks "color" and "alpha" use it.
#pragma once

#include "platform/engine/Math.h"

namespace hs {

class Tintable {
 public:
  virtual ~Tintable() = default;
  /// The colour that is drawn (tint times base colour where a component has both).
  virtual Color GetColor() const = 0;
  virtual void SetColor(Color color) = 0;
  /// Opacity only; the default keeps the colour and replaces its alpha.
  virtual void SetAlpha(float alpha) {
    Color c = GetColor();
    c.a = alpha;
    SetColor(c);
  }
};

}  // namespace hs
