/*
 * Builds a Box2D distance joint without any spring, either as a rigid rod or as a rope; each
 * setter asks for a rebuild.
 */
#include "platform/physics/DistanceJoint2D.h"

#include "platform/engine/Registry.h"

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
  // A distance set by hand would be overwritten at the next build if automatic measuring stayed
  // on.
  autoConfigureDistance_ = false;
  Changed();
}

void DistanceJoint2D::SetMaxDistanceOnly(bool on) {
  maxDistanceOnly_ = on;
  Changed();
}

b2Joint* DistanceJoint2D::Create(b2World& world, const Build& build) {
  b2DistanceJointDef d;
  // Also writes the measured distance back into distance_ when automatic. The length is read from
  // d because it is raised to at least the linear slop there.
  FillDistanceDef(d, build, distance_, autoConfigureDistance_);
  const float length = d.length;
  // Without stiffness, a gap between the two limits is slack: a rope that only stops stretching.
  d.minLength = maxDistanceOnly_ ? 0.0f : length;
  d.maxLength = length;
  d.stiffness = 0.0f;
  d.damping = 0.0f;
  return world.CreateJoint(&d);
}

}  // namespace hs
