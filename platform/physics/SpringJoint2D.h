// A spring between the two anchors: it pulls toward `distance` with `frequency` (Hz) and
// `dampingRatio` (0 none, 1 critical). A frequency of 0 makes it rigid.
#pragma once

#include "platform/physics/Joint2D.h"

namespace hs {

class SpringJoint2D final : public Joint2D {
 public:
  static void Reflect(TypeBuilder<SpringJoint2D>& t);
  SpringJoint2D() : Joint2D(false) {}

  bool autoConfigureDistance() const { return autoConfigureDistance_; }
  void SetAutoConfigureDistance(bool on);
  float distance() const { return distance_; }
  void SetDistance(float metres);
  float frequency() const { return frequency_; }
  void SetFrequency(float hertz);
  float dampingRatio() const { return dampingRatio_; }
  void SetDampingRatio(float ratio);

 protected:
  b2Joint* Create(b2World& world, const Build& build) override;

 private:
  bool autoConfigureDistance_ = true;
  float distance_ = 1.0f;
  float frequency_ = 1.0f;
  float dampingRatio_ = 0.0f;
};

}  // namespace hs
