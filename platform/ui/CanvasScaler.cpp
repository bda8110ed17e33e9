/*
 * Computes a canvas's pixels per unit, either fixed or from the screen's ratio to the reference
 * resolution.
 */
#include "platform/ui/CanvasScaler.h"

#include "platform/engine/Registry.h"

#include <cmath>

namespace hs {

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
  t.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
  t.Field("referenceResolution", &CanvasScaler::referenceResolution);
  t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  t.Field("scaleFactor", &CanvasScaler::scaleFactor);
}

float CanvasScaler::ScaleFor(int w, int h) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 1e-4f ? scaleFactor : 1e-4f;
  // Keeps zero and negative sizes away from the division and the logarithms below.
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || w <= 0 || h <= 0) return 1.0f;
  const float logW = std::log2(static_cast<float>(w) / referenceResolution.x);
  const float logH = std::log2(static_cast<float>(h) / referenceResolution.y);
  // For 1600x600 against 800x600 the logs are 1 and 0; a match of 0.5 gives 2^0.5, about 1.41.
  return std::exp2(Lerp(logW, logH, Clamp01(matchWidthOrHeight)));
}

}  // namespace hs
