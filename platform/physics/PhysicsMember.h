// What every physics component (Rigidbody2D, the colliders, the joints, SoftBody) shares: its
// membership in the physics world of its engine. A member joins the world when it is enabled
// (finding the world the first time) and leaves it when it is destroyed, taking down whatever
// Box2D holds for it; a world that shuts down first cuts its members loose. What disabling means
// stays each component's own (a body is switched off, shapes and joints are taken down, a soft
// body's parts go inactive with their objects).
#pragma once

#include <cstddef>

namespace hs {

class PhysicsWorld;

class PhysicsMember {
 public:
  PhysicsMember(const PhysicsMember&) = delete;
  PhysicsMember& operator=(const PhysicsMember&) = delete;

 protected:
  PhysicsMember() = default;
  ~PhysicsMember() = default;

  /// Joins the world of `self`'s engine (call from OnEnable); false when that engine runs
  /// without physics. `self` is the component itself (Rigidbody2D, Collider2D, Joint2D, SoftBody).
  template <typename T>
  bool JoinWorld(T& self);
  /// Takes down what Box2D holds for `self` and leaves the world (call from OnDestroy and the
  /// destructor); nothing when out of the world.
  template <typename T>
  void LeaveWorld(T& self);

  PhysicsWorld* world_ = nullptr;

 private:
  friend class PhysicsWorld;

  /// The world lets go of this member without touching Box2D (the world is going).
  void CutLoose();

  bool registered_ = false;                     // in the world's list of its kind
  size_t listIndex_ = static_cast<size_t>(-1);  // where in that list
};

}  // namespace hs
