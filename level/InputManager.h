// Swipe cutting. Every physics step the finger's (or, without touch, the mouse's) movement
// becomes a short segment in world space; a line cast against the rope links cuts what it
// crosses. The first hit of an attempt starts the timed flowers and hides the hint. The first
// child of this object is the marker that follows the finger.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/LayerMask.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"

namespace hs {

class Camera;

class InputManager final : public Component {
 public:
  static void Reflect(TypeBuilder<InputManager>& t);

  LayerMask mask;           ///< layers the swipe tests (the rope links' layer; scene data)
  Touch t;                  ///< the touch being processed
  Ref<Camera> cam;          ///< the main camera
  Vec2 mousePos;
  Vec2 lastMousePos;
  Vec2 inputs[2];           ///< this step's segment: start, end
  Ref<GameObject> inputPos; ///< the marker: first child of this object
  RaycastHit2D hits[3];     ///< at most three hits are examined per test

  void Awake() override;
  void FixedUpdate() override;
  /// Tests `inputs` against the links and cuts.
  void SwipeCollisionDetect();

 private:
  Vec2 World(Vec2 screen) const;
  void ShowMarker(bool shown);
};

}  // namespace hs
