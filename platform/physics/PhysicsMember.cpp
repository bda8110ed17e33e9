/*
 * Moves a physics component into and out of its engine's world. Joining looks the world up and
 * adds the component to the list of its kind; leaving picks the matching teardown by overload and
 * then unregisters. When the world shuts down first it calls CutLoose, which only resets the
 * membership fields.
 */
#include "platform/physics/PhysicsMember.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SoftBody.h"

namespace hs {

namespace {

// What Box2D holds for each kind of member.
void TakeDown(PhysicsWorld& w, Rigidbody2D& rb) { w.DestroyBody(&rb); }
void TakeDown(PhysicsWorld& w, Collider2D& c) { w.DestroyFixtures(&c); }
void TakeDown(PhysicsWorld& w, Joint2D& j) { w.DestroyJoint(&j); }
void TakeDown(PhysicsWorld& w, SoftBody& s) { w.DestroyJoints(&s); }

}  // namespace

template <typename T>
bool PhysicsMember::JoinWorld(T& self) {
  if (!world_) world_ = self.engine().template GetSystem<PhysicsWorld>();
  if (!world_) return false;
  // Add skips a member that is already registered, so enabling again does not list it twice.
  world_->Add(&self);
  return true;
}

template <typename T>
void PhysicsMember::LeaveWorld(T& self) {
  if (!world_) return;
  if (registered_) {
    TakeDown(*world_, self);
    world_->Remove(&self);
  }
  // Cleared last, so a second call (destructor after OnDestroy) returns at the first check.
  world_ = nullptr;
}

void PhysicsMember::CutLoose() {
  world_ = nullptr;
  registered_ = false;
  listIndex_ = static_cast<size_t>(-1);
}

template bool PhysicsMember::JoinWorld(Rigidbody2D&);
template bool PhysicsMember::JoinWorld(Collider2D&);
template bool PhysicsMember::JoinWorld(Joint2D&);
template bool PhysicsMember::JoinWorld(SoftBody&);
template void PhysicsMember::LeaveWorld(Rigidbody2D&);
template void PhysicsMember::LeaveWorld(Collider2D&);
template void PhysicsMember::LeaveWorld(Joint2D&);
template void PhysicsMember::LeaveWorld(SoftBody&);

}  // namespace hs
