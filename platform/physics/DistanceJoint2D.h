// A rigid distance between the two anchors; with `maxDistanceOnly` it only keeps them from
// parting further (a rope). With `autoConfigureDistance` on, the distance is measured when the
// joint is built.
#pragma once

#include "platform/physics/Joint2D.h"

namespace hs {

class DistanceJoint2D final : public Joint2D {
 public:
  static void Reflect(TypeBuilder<DistanceJoint2D>& t);
  DistanceJoint2D() : Joint2D(false) {}

  bool autoConfigureDistance() const { return autoConfigureDistance_; }
  void SetAutoConfigureDistance(bool on);
  float distance() const { return distance_; }
  void SetDistance(float metres);
  bool maxDistanceOnly() const { return maxDistanceOnly_; }
  void SetMaxDistanceOnly(bool on);

 protected:
  b2Joint* Create(b2World& world, const Build& build) override;

 private:
  bool autoConfigureDistance_ = true;
  float distance_ = 1.0f;
  bool maxDistanceOnly_ = false;
};

}  // namespace hs
