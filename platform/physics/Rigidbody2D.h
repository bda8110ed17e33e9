// A 2D rigid body on Box2D. The body follows the object's transform: after every physics step
// the transform is written from the body; a transform moved by code (or by a parent) between
// steps teleports the body there before the next step.
#pragma once

#include "platform/engine/Component.h"
#include "platform/physics/PhysicsMember.h"

class b2Body;

namespace hs {

class PhysicsWorld;
class SoftBody;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

enum class ForceMode2D { Force = 0, Impulse = 1 };

class Rigidbody2D final : public Component, public PhysicsMember {
 public:
  static void Reflect(TypeBuilder<Rigidbody2D>& t);
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }

  /// Mass in kilograms; the colliders' shapes only decide the centre of mass and the inertia.
  float mass() const { return mass_; }
  void SetMass(float kg);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  /// Linear damping in 1/s (Box2D's damping: velocity *= 1 / (1 + dt * damping) per step).
  float linearDamping() const { return linearDamping_; }
  void SetLinearDamping(float damping);
  float angularDamping() const { return angularDamping_; }
  void SetAngularDamping(float damping);
  bool fixedRotation() const { return fixedRotation_; }
  void SetFixedRotation(bool fixed);
  /// False takes the body out of the simulation without deactivating its object.
  bool simulated() const { return simulated_; }
  void SetSimulated(bool simulated);

  /// World position of the body (between steps: where code last put the transform, if it moved it).
  Vec2 position() const;
  /// Teleports the body; it is not interpolated on the frame of the jump.
  void SetPosition(Vec2 world);
  /// World rotation in degrees, counter-clockwise.
  float rotation() const;
  void SetRotation(float degrees);
  /// Linear velocity in m/s.
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  /// Angular velocity in degrees per second.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  /// Moves the body to `target` during the next physics step by giving it the velocity that gets it
  /// there; bodies resting on it are carried along. Meant for kinematic bodies.
  void MovePosition(Vec2 target);
  /// Turns the body to `degrees` during the next physics step.
  void MoveRotation(float degrees);

  /// Applies a force (N) or an impulse (N·s) at the centre of mass.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  /// Applies a force or impulse at a world point.
  void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  bool IsAwake() const;
  void WakeUp();
  void Sleep();

  /// The soft body this body is a part of, if any.
  SoftBody* softBody() const;

  /// Box2D's body, for the physics layer only (nullptr while it does not exist).
  b2Body* b2body() const { return body_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class SoftBody;

  void Changed();

  // Scene data.
  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float mass_ = 1.0f;
  float gravityScale_ = 1.0f;
  float linearDamping_ = 0.0f;
  float angularDamping_ = 0.05f;
  bool fixedRotation_ = false;
  bool simulated_ = true;
  bool sleepingAllowed_ = true;
  bool bullet_ = false;
  Vec2 velocity_;
  float angularVelocity_ = 0.0f;

  // Run-time state, owned by the physics world.
  b2Body* body_ = nullptr;
  bool refused_ = false;
  Vec2 writtenPosition_;  // world pose the world last gave the transform (or read from it)
  float writtenRotation_ = 0.0f;
  Vec2 previousPosition_;  // poses of the last two steps, for drawing between them
  float previousRotation_ = 0.0f;
  Vec2 currentPosition_;
  float currentRotation_ = 0.0f;
  long long teleportedFrame_ = -1;  // the engine frame it was last put somewhere (drawn there)
  bool hasMoveTarget_ = false;
  bool hasRotationTarget_ = false;
  Vec2 moveTarget_;
  float rotationTarget_ = 0.0f;
  Ref<SoftBody> softBody_;
  bool softPart_ = false;  // written every step: its owner's transform moves under it
};

}  // namespace hs
