// The base of the 2D joints. A joint ties the body of its own object (its Rigidbody2D, or for a
// soft body its central body) to `connectedBody`, or to the world when that is empty.
//
// `anchor` is in the own object's frame; `connectedAnchor` is in the connected body's frame (a
// world point when connected to the world). While `autoConfigureConnectedAnchor` is on, the
// connected anchor is computed from the bodies' positions whenever the joint is built (created,
// re-enabled, reconnected): the point of the connected body under our anchor. Switching it off
// freezes the value last computed.
//
// Joints are built before the next physics step, so fields set right after AddComponent count.
#pragma once

#include "platform/engine/Component.h"
#include "platform/physics/PhysicsMember.h"

class b2Body;
class b2Joint;
class b2World;
struct b2DistanceJointDef;

namespace hs {

class PhysicsWorld;
class Rigidbody2D;

class Joint2D : public Component, public PhysicsMember {
 public:
  static void Reflect(TypeBuilder<Joint2D>& t);
  /// Hinges start with automatic connected anchors on; distance joints and springs with it off
  /// (on, it would put both anchors on one point, and an automatic distance would be zero).
  explicit Joint2D(bool autoConfigureConnectedAnchor = true)
      : autoConfigureConnectedAnchor_(autoConfigureConnectedAnchor) {}
  ~Joint2D() override;

  Rigidbody2D* connectedBody() const { return connectedBody_.get(); }
  /// nullptr connects to the world.
  void SetConnectedBody(Rigidbody2D* body);
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool enable);
  Vec2 anchor() const { return anchor_; }
  void SetAnchor(Vec2 anchor);
  Vec2 connectedAnchor() const { return connectedAnchor_; }
  /// Sets the connected anchor; takes effect only while automatic configuration is off.
  void SetConnectedAnchor(Vec2 anchor);
  bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  void SetAutoConfigureConnectedAnchor(bool on);

  /// The body this joint moves (own Rigidbody2D, or the soft body's central body).
  Rigidbody2D* attachedRigidbody() const;
  /// True while the joint acts in the world.
  bool isLive() const { return joint_ != nullptr; }
  /// World positions of the two anchors (from the transforms).
  Vec2 WorldAnchor() const;
  Vec2 WorldConnectedAnchor() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  /// Call after a field changed at run time: the joint is rebuilt before the next step.
  void Changed();
  /// What a joint is built from: the two Box2D bodies, the anchors in each body's frame and in
  /// the world, and the bodies' world angles (radians), all taken from the transforms.
  struct Build {
    b2Body* a = nullptr;
    b2Body* b = nullptr;
    Vec2 localA, localB, worldA, worldB;
    float angleA = 0.0f, angleB = 0.0f;
  };
  /// Creates the Box2D joint.
  virtual b2Joint* Create(b2World& world, const Build& build) = 0;
  /// Fills the parts distance and spring joints share: bodies, anchors, collision, and the length
  /// (`distance`, or the anchors' distance now when `automatic`, which is also stored back).
  void FillDistanceDef(b2DistanceJointDef& d, const Build& build, float& distance, bool automatic) const;

 private:
  friend class PhysicsWorld;

  Vec2 ComputeConnectedAnchor() const;

  Ref<Rigidbody2D> connectedBody_;
  bool enableCollision_ = false;
  Vec2 anchor_;
  Vec2 connectedAnchor_;
  bool autoConfigureConnectedAnchor_;

  b2Joint* joint_ = nullptr;
  bool hadConnectedBody_ = false;  // a body was named: losing it drops the joint, never re-ties to the world
  bool refused_ = false;
};

}  // namespace hs
