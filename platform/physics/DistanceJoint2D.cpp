#include "platform/physics/DistanceJoint2D.h"

#include <box2d/box2d.h>

namespace hs {

void DistanceJoint2D::Reflect(TypeBuilder<DistanceJoint2D>& t) {
  t.Inherit<Joint2D>();
  t.Field("autoConfigureDistance", &DistanceJoint2D::autoConfigureDistance_);
  t.Field("distance", &DistanceJoint2D::distance_);
  t.Field("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly_);
}

void DistanceJoint2D::SetAutoConfigureDistance(bool on) {
  autoConfigureDistance_ = on;
  Changed();
}

void DistanceJoint2D::SetDistance(float metres) {
  distance_ = metres;
  autoConfigureDistance_ = false;
  Changed();
}

void DistanceJoint2D::SetMaxDistanceOnly(bool on) {
  maxDistanceOnly_ = on;
  Changed();
}

b2Joint* DistanceJoint2D::Create(b2World& world, const Build& build) {
  if (autoConfigureDistance_) distance_ = Vec2::Distance(build.worldA, build.worldB);
  const float length = std::max(std::isfinite(distance_) ? distance_ : 0.0f, b2_linearSlop);
  b2DistanceJointDef d;
  d.bodyA = build.a;
  d.bodyB = build.b;
  d.localAnchorA.Set(build.localA.x, build.localA.y);
  d.localAnchorB.Set(build.localB.x, build.localB.y);
  d.collideConnected = enableCollision();
  d.length = length;
  // Without stiffness, a gap between the two limits is slack: a rope that only stops stretching.
  d.minLength = maxDistanceOnly_ ? 0.0f : length;
  d.maxLength = length;
  d.stiffness = 0.0f;
  d.damping = 0.0f;
  return world.CreateJoint(&d);
}

}  // namespace hs
