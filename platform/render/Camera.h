// An orthographic camera: it looks down the z axis at the world around its object's position and
// shows `orthographicSize` world units above and below the centre; the width follows the
// picture's aspect. Cameras draw in ascending `depth`, each clearing first as its flags say.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/LayerMask.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderTypes.h"

namespace hs {

/// What a camera does to the picture before it draws (values as scene data spells them).
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera final : public Component {
 public:
  /// Half the visible height in world units.
  float orthographicSize = 5.0f;
  /// Drawing order among cameras: lower first.
  float depth = 0.0f;
  /// SolidColor (and Skybox, which this engine draws as a solid colour) fill the picture with
  /// backgroundColor; Depth and Nothing draw over what earlier cameras left.
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.192f, 0.302f, 0.475f, 1.0f};
  /// Layers of objects this camera draws (all by default).
  LayerMask cullingMask{0xffffffffu};

  /// Whether objects of `layer` show in this camera (objects of an unknown layer always do).
  bool Draws(int layer) const { return layer < 0 || cullingMask.Contains(layer); }

  static void Reflect(TypeBuilder<Camera>& t);

  /// The enabled camera on the active object tagged "MainCamera"; nullptr when there is none.
  static Camera* main();

  /// The mapping of this camera onto the current picture (Screen size).
  CameraView View() const;
  /// Width over height of the picture.
  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  /// Screen pixels (origin at the picture's bottom-left, y up) to a world point.
  Vec2 ScreenToWorldPoint(Vec2 screen) const;
  /// A world point to screen pixels (origin at the bottom-left, y up).
  Vec2 WorldToScreenPoint(Vec2 world) const;
  /// Viewport points run from (0, 0) at the bottom-left to (1, 1) at the top-right.
  Vec2 ViewportToWorldPoint(Vec2 viewport) const;
  Vec2 WorldToViewportPoint(Vec2 world) const;

  void SetClearFlags(CameraClearFlags flags) { clearFlags = flags; }
  void SetOrthographicSize(float size) { orthographicSize = size; }
};

}  // namespace hs
