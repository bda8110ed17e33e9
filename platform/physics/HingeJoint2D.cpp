/*
 * Builds a Box2D revolute joint from the anchors and angles in Build, turning degrees into
 * radians; the setters store their values as given and ask for a rebuild.
 */
#include "platform/physics/HingeJoint2D.h"

#include "platform/engine/Registry.h"

#include <box2d/box2d.h>

namespace hs {

void HingeJoint2D::Reflect(TypeBuilder<HingeJoint2D>& t) {
  t.Inherit<Joint2D>();
  t.Field("useLimits", &HingeJoint2D::useLimits_);
  t.Field("lowerAngle", &HingeJoint2D::lowerAngle_);
  t.Field("upperAngle", &HingeJoint2D::upperAngle_);
  t.Field("useMotor", &HingeJoint2D::useMotor_);
  t.Field("motorSpeed", &HingeJoint2D::motorSpeed_);
  t.Field("maxMotorTorque", &HingeJoint2D::maxMotorTorque_);
}

void HingeJoint2D::SetLimits(bool use, float lowerDegrees, float upperDegrees) {
  useLimits_ = use;
  lowerAngle_ = lowerDegrees;
  upperAngle_ = upperDegrees;
  Changed();
}

void HingeJoint2D::SetMotor(bool use, float speedDegrees, float maxTorque) {
  useMotor_ = use;
  motorSpeed_ = speedDegrees;
  maxMotorTorque_ = maxTorque;
  Changed();
}

b2Joint* HingeJoint2D::Create(b2World& world, const Build& build) {
  b2RevoluteJointDef d;
  d.bodyA = build.a;
  d.bodyB = build.b;
  d.localAnchorA.Set(build.localA.x, build.localA.y);
  d.localAnchorB.Set(build.localB.x, build.localB.y);
  // Makes the angle at build time the zero of the limits: bodies at 30 and 75 degrees give a
  // reference of 45, so limits of -10 and 10 allow 35 to 55 between them.
  d.referenceAngle = build.angleB - build.angleA;
  d.collideConnected = enableCollision();
  d.enableLimit = useLimits_;
  // Sorted because Box2D needs the lower limit first; 90 and -45 become -45 and 90.
  d.lowerAngle = std::min(lowerAngle_, upperAngle_) * kDeg2Rad;
  d.upperAngle = std::max(lowerAngle_, upperAngle_) * kDeg2Rad;
  d.enableMotor = useMotor_;
  d.motorSpeed = motorSpeed_ * kDeg2Rad;
  d.maxMotorTorque = std::max(0.0f, maxMotorTorque_);
  return world.CreateJoint(&d);
}

}  // namespace hs
