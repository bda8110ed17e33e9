/*
 * Wraps a Box2D distance joint as a spring, or as a rigid rod when the frequency is not positive.
 * The setters store a value and call Changed; Create reads the stored values when it builds the
 * joint.
 */
#include "platform/physics/SpringJoint2D.h"

#include "platform/engine/Registry.h"

#include <box2d/box2d.h>

namespace hs {

namespace {
// Far beyond any level, but finite: Box2D turns the upper limit into a bias term.
constexpr float kNoUpperLimit = 1e6f;
}  // namespace

void SpringJoint2D::Reflect(TypeBuilder<SpringJoint2D>& t) {
  t.Inherit<Joint2D>();
  t.Field("autoConfigureDistance", &SpringJoint2D::autoConfigureDistance_);
  t.Field("distance", &SpringJoint2D::distance_);
  t.Field("frequency", &SpringJoint2D::frequency_);
  t.Field("dampingRatio", &SpringJoint2D::dampingRatio_);
}

void SpringJoint2D::SetAutoConfigureDistance(bool on) {
  autoConfigureDistance_ = on;
  Changed();
}

// A distance given by hand also ends automatic configuration.
void SpringJoint2D::SetDistance(float metres) {
  distance_ = metres;
  autoConfigureDistance_ = false;
  Changed();
}

void SpringJoint2D::SetFrequency(float hertz) {
  frequency_ = hertz;
  Changed();
}

void SpringJoint2D::SetDampingRatio(float ratio) {
  dampingRatio_ = ratio;
  Changed();
}

b2Joint* SpringJoint2D::Create(b2World& world, const Build& build) {
  b2DistanceJointDef d;
  FillDistanceDef(d, build, distance_, autoConfigureDistance_);
  const float length = d.length;
  // NaN and infinity count as 0 and so end in the rigid branch, as negative values do.
  const float hz = std::isfinite(frequency_) ? frequency_ : 0.0f;
  if (hz > 0.0f) {
    d.minLength = 0.0f;
    d.maxLength = kNoUpperLimit;
    // A negative damping ratio is raised to 0, since negative damping would feed energy into the
    // spring.
    b2LinearStiffness(d.stiffness, d.damping, hz, std::max(0.0f, dampingRatio_), build.a, build.b);
  } else {
    d.minLength = d.maxLength = length;  // no frequency: rigid
  }
  return world.CreateJoint(&d);
}

}  // namespace hs
