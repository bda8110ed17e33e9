// Moves a platform around a closed route of way points at constant speed, resting at every
// point: start → points[0] → … → last → start → … The move is a kinematic move in the physics
// step, so bodies resting on the platform are carried along: friction takes them at a steady
// speed, and every change of the platform's speed (a start, a stop, a turn) is passed at once to
// what rests on it, whole soft bodies included. Friction alone cannot hold a jelly blob: its ring
// rolls like a wheel and the platform slides out from under it, so a blob also grips: its speed
// along the platform relative to the platform fades within a few steps.
#pragma once

#include "platform/engine/Component.h"

#include <vector>

namespace hs {

class Rigidbody2D;
class SoftBody;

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
  void OnDisable() override;
  void OnCollisionEnter2D(const Collision2D& collision) override;
  void OnCollisionExit2D(const Collision2D& collision) override;

  /// The bodies resting on the platform now (touching its top).
  std::vector<Rigidbody2D*> Riders() const;

 private:
  void Foo();
  void Moving();
  void ChangeInPoint();
  Routine Rest();
  void CarryRiders(Vec2 change, Vec2 platformVelocity, float step);

  Vec2 stepVelocity_;                  // the platform's velocity in the last physics step
  std::vector<Ref<Rigidbody2D>> riders_;  // touching the platform's top, one entry a body
  std::vector<SoftBody*> carried_;        // CarryRiders' soft bodies of the step
};

}  // namespace hs
