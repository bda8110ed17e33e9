// How a screen-space canvas grows with the screen: at a constant number of pixels per unit, or
// by comparing the screen with a reference resolution, matching its width (0), its height (1) or
// a mix in between (averaged in log space, so halving one side and doubling the other cancel).
#pragma once

#include "platform/engine/Component.h"

namespace hs {

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class CanvasScaler final : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  /// Canvas units of the screen the layout was made for.
  Vec2 referenceResolution{800.0f, 600.0f};
  /// 0 matches the width, 1 the height.
  float matchWidthOrHeight = 0.0f;
  /// Pixels per unit in ConstantPixelSize mode.
  float scaleFactor = 1.0f;

  static void Reflect(TypeBuilder<CanvasScaler>& t);

  /// Pixels per canvas unit on a screen of this size.
  float ScaleFor(int screenWidth, int screenHeight) const;
  void SetReferenceResolution(Vec2 r) { referenceResolution = r; }
};

}  // namespace hs
