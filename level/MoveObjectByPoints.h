// Moves a platform around a closed route of way points at constant speed, resting at every
// point: start → points[0] → … → last → start → … The move is a kinematic move in the physics
// step, so bodies resting on the platform are carried along.
#pragma once

#include "platform/engine/Component.h"

#include <vector>

namespace hs {

class Rigidbody2D;

class MoveObjectByPoints final : public Component {
 public:
  static void Reflect(TypeBuilder<MoveObjectByPoints>& t);

  std::vector<Ref<GameObject>> points;  ///< way points in visiting order (scene data)
  float speed = 5.0f;                   ///< world units per second
  float delayInPoint = 0.0f;            ///< seconds of rest at every arrival (scene data)
  Vec2 startPosition;
  Vec2 heading;
  float distance = 0.0f;
  Vec2 directions;
  Vec2 velocity;
  Ref<Rigidbody2D> rb;
  Vec2 nextPoint;
  int currPoint = 0;    ///< target way point; -1 while heading back to the start
  bool inPont = false;  ///< resting

  void Awake() override;
  void FixedUpdate() override;

 private:
  void Foo();
  void Moving();
  void ChangeInPoint();
  Routine Rest();
};

}  // namespace hs
