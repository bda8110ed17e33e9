/*
 * Holds what the joints share: their anchors, the connected body, and when a Box2D joint is asked
 * for or dropped. Enabling or changing a joint only marks it dirty with the physics world, and the
 * concrete class makes the Box2D joint later through Create. Disabling asks the world to destroy
 * it. World anchors are worked out from the objects' transforms, so they can be read before a
 * joint exists.
 */
#include "platform/physics/Joint2D.h"

#include "platform/engine/Registry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SoftBody.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace hs {

void Joint2D::Reflect(TypeBuilder<Joint2D>& t) {
  t.Field("connectedBody", &Joint2D::connectedBody_);
  t.Field("enableCollision", &Joint2D::enableCollision_);
  t.Field("anchor", &Joint2D::anchor_);
  t.Field("connectedAnchor", &Joint2D::connectedAnchor_);
  t.Field("autoConfigureConnectedAnchor", &Joint2D::autoConfigureConnectedAnchor_);
}

Joint2D::~Joint2D() { LeaveWorld(*this); }

void Joint2D::Awake() {
  // Remembers that a body was named, so that its later loss can be told apart from a joint meant
  // for the world, where the reference is empty too.
  hadConnectedBody_ = connectedBody_.get() != nullptr;
  if (hadConnectedBody_) return;
  // Data that names a body we could not find must not silently tie the object to the world.
  if (const Json* data = ComponentSourceData(*this)) {
    auto it = data->find("connectedBody");
    if (it != data->end() && it->is_string() && !it->get<std::string>().empty()) {
      refused_ = true;
      PhysicsWorld::Refuse(*this, "its connected body \"" + it->get<std::string>() + "\" does not exist");
    }
  }
}

void Joint2D::OnEnable() {
  if (JoinWorld(*this)) world_->MarkDirty(this);
}

void Joint2D::OnDisable() {
  if (world_) world_->DestroyJoint(this);
}

void Joint2D::OnDestroy() { LeaveWorld(*this); }

void Joint2D::Changed() {
  if (world_ && isActiveAndEnabled()) world_->MarkDirty(this);
}

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
  connectedBody_ = body;
  hadConnectedBody_ = body != nullptr;
  // An explicit choice, nullptr included, lifts a refusal made in Awake.
  refused_ = false;
  Changed();
}

void Joint2D::SetEnableCollision(bool enable) {
  enableCollision_ = enable;
  Changed();
}

void Joint2D::SetAnchor(Vec2 anchor) {
  anchor_ = anchor;
  Changed();
}

void Joint2D::SetConnectedAnchor(Vec2 anchor) {
  connectedAnchor_ = anchor;
  if (!autoConfigureConnectedAnchor_) Changed();
}

void Joint2D::SetAutoConfigureConnectedAnchor(bool on) {
  if (on == autoConfigureConnectedAnchor_) return;
  // Switching off keeps the value last computed; a joint not yet built computes it now, from the
  // positions the bodies have at this moment.
  if (!on && !joint_) connectedAnchor_ = ComputeConnectedAnchor();
  autoConfigureConnectedAnchor_ = on;
  // Only switching on needs a rebuild; switching off keeps the anchor the joint already has.
  if (on) Changed();
}

Rigidbody2D* Joint2D::attachedRigidbody() const {
  if (auto* rb = GetComponent<Rigidbody2D>()) return rb;
  if (auto* soft = GetComponent<SoftBody>()) return soft->centralBody();
  return nullptr;
}

Vec2 Joint2D::WorldAnchor() const { return gameObject()->TransformPoint(anchor_); }

Vec2 Joint2D::WorldConnectedAnchor() const {
  const Rigidbody2D* other = connectedBody_.get();
  return other ? other->gameObject()->TransformPoint(connectedAnchor_) : connectedAnchor_;
}

// The point under our anchor: for an anchor at world (3, 2), a connected body at (1, 2) without
// turn or scale gives (2, 0); the world gives (3, 2).
Vec2 Joint2D::ComputeConnectedAnchor() const {
  const Vec2 world = WorldAnchor();
  const Rigidbody2D* other = connectedBody_.get();
  return other ? other->gameObject()->InverseTransformPoint(world) : world;
}

void Joint2D::FillDistanceDef(b2DistanceJointDef& d, const Build& build, float& distance, bool automatic) const {
  if (automatic) distance = Vec2::Distance(build.worldA, build.worldB);
  d.bodyA = build.a;
  d.bodyB = build.b;
  d.localAnchorA.Set(build.localA.x, build.localA.y);
  d.localAnchorB.Set(build.localB.x, build.localB.y);
  d.collideConnected = enableCollision();
  // A non-finite distance counts as 0, and anything below the linear slop is raised to it, so the
  // length is never zero.
  d.length = std::max(std::isfinite(distance) ? distance : 0.0f, b2_linearSlop);
}

}  // namespace hs
