// The root of an interface: its children are laid out in the canvas's rectangle and drawn in
// hierarchy order (parents under children, earlier siblings under later ones). Screen-space
// overlays cover the whole picture after every camera; a camera canvas is drawn by its camera
// and fills its view; a world-space canvas stands in the level like any sprite (a timer ring
// round a flower). Canvases with a higher sortingOrder are drawn above, and hit first.
#pragma once

#include "platform/engine/Component.h"

namespace hs {

class Camera;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  /// The camera of a ScreenSpaceCamera canvas (without one it behaves as an overlay).
  Ref<Camera> worldCamera;

  static void Reflect(TypeBuilder<Canvas>& t);

  /// Screen pixels per canvas unit, as the canvas scaler last set it (1 without a scaler).
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float s) { scaleFactor_ = s; }

  /// True for a canvas that is not inside another canvas.
  bool isRootCanvas() const;
  /// The render mode in effect (a camera canvas without a camera is an overlay).
  RenderMode effectiveMode() const;

 private:
  float scaleFactor_ = 1.0f;
};

}  // namespace hs
