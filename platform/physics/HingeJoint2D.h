// A hinge: the two anchors are pinned together and the bodies turn freely about them, optionally
// within angle limits or driven by a motor.
#pragma once

#include "platform/physics/Joint2D.h"

namespace hs {

class HingeJoint2D final : public Joint2D {
 public:
  static void Reflect(TypeBuilder<HingeJoint2D>& t);

  bool useLimits() const { return useLimits_; }
  /// Limits in degrees, relative to the angle between the bodies when the joint was built.
  void SetLimits(bool use, float lowerDegrees, float upperDegrees);
  bool useMotor() const { return useMotor_; }
  /// Motor speed in degrees per second, torque in N·m.
  void SetMotor(bool use, float speedDegrees, float maxTorque);

 protected:
  b2Joint* Create(b2World& world, const Build& build) override;

 private:
  bool useLimits_ = false;
  float lowerAngle_ = 0.0f;
  float upperAngle_ = 359.0f;
  bool useMotor_ = false;
  float motorSpeed_ = 0.0f;
  float maxMotorTorque_ = 10000.0f;
};

}  // namespace hs
