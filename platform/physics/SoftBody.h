// The soft-body sprite: a central circle body and a ring of small circle bodies held by springs to
// the centre and to their neighbours. The bodies are child objects of the owner: the centre is
// named after the owner plus " Ref Point 0 Central Ref Point" and carries the Rigidbody2D that
// ropes and joints attach to; the ring parts are "<owner> Ref Point <i>". Every part carries the
// owner's tag and layer. Contacts of any part reach the owner's components; contacts between parts
// of the same soft body never happen. The owner's transform follows the central body.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/RingSource.h"
#include "platform/physics/PhysicsMember.h"

#include <memory>
#include <vector>

class b2Joint;

namespace hs {

class CircleCollider2D;
class PhysicsWorld;
class Rigidbody2D;

class SoftBody final : public Component, public RingSource, public PhysicsMember {
 public:
  static void Reflect(TypeBuilder<SoftBody>& t);
  ~SoftBody() override;

  /// The central body's object and body (nullptr before Awake or after destruction).
  GameObject* centralObject() const { return central_.get(); }
  Rigidbody2D* centralBody() const;
  /// Ring parts in counter-clockwise order.
  int count() const { return count_; }
  const std::vector<Ref<Rigidbody2D>>& ringBodies() const { return ring_; }

  /// Moves every body so that the centre lands on `position`; the shape is kept. With
  /// `resetVelocity` every part stops, otherwise each keeps its velocity.
  void MoveTo(Vec2 position, bool resetVelocity);
  /// Sets the velocity of every part.
  void SetVelocity(Vec2 velocity);
  /// Area of the ring polygon now, in square metres.
  float CurrentArea() const;
  /// Area of the ring polygon at rest.
  float RestArea() const;

  // RingSource.
  const std::vector<Vec2>& RingPoints() const override;
  Vec2 RingCentre() const override;
  const std::vector<Vec2>& RingRestOffsets() const override;
  const GameObject* RingPointObject(std::size_t index) const override;
  const GameObject* RingCentreObject() const override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;

  void BuildParts();
  void BuildJoints();
  void DestroyJoints();
  void FollowCentre();
  Vec2 ScaledOffset(Vec2 local) const;

  // Scene data.
  int count_ = 12;              ///< ring parts
  float radius_ = 0.5f;         ///< ring radius in the owner's units
  float pointRadius_ = 0.08f;   ///< radius of each ring part's circle, owner's units
  float centreRadius_ = 0.25f;  ///< radius of the central circle, owner's units
  float mass_ = 1.0f;           ///< total mass, kg
  float stiffness_ = 8.0f;      ///< spring frequency, Hz
  float damping_ = 0.7f;        ///< spring damping ratio
  float gravityScale_ = 1.0f;
  float friction_ = 0.4f;
  float bounciness_ = 0.0f;
  float linearDamping_ = 0.0f;
  float squash_ = 0.5f;   ///< how far springs may shorten before a hard stop (fraction)
  float stretch_ = 0.5f;  ///< how far they may lengthen before a hard stop (fraction)

  Ref<GameObject> central_;
  std::vector<Ref<GameObject>> parts_;  // ring part objects
  std::vector<Ref<Rigidbody2D>> ring_;
  Ref<Rigidbody2D> centre_;
  // Stable slots: Box2D's destruction listener clears a slot when a body takes its joint along.
  std::unique_ptr<b2Joint*[]> joints_;
  size_t jointCount_ = 0;
  bool jointsPending_ = false;
  bool built_ = false;
  std::vector<Vec2> restOffsets_;
  mutable std::vector<Vec2> ringPoints_;
  mutable std::vector<const GameObject*> ringObjects_;  // the parts of ringPoints_, in order
};

}  // namespace hs
