/*
 * Keeps a game object's rigid body settings in fields and passes them on to a Box2D body once one
 * exists. Enabling joins the physics world and marks the component dirty, and the body is built
 * later, so until then setters store their value and getters fall back to the stored field or the
 * transform. Forces, torques and impulses have no such field and are dropped while there is no
 * body. Code outside uses degrees, Box2D radians, and the conversion happens here. Non-finite
 * positions, angles, velocities and forces are ignored, leaving the previous state.
 */
#include "platform/physics/Rigidbody2D.h"

#include "platform/engine/Registry.h"
#include "platform/physics/Box2DConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SoftBody.h"

#include <box2d/box2d.h>

namespace hs {

void Rigidbody2D::Reflect(TypeBuilder<Rigidbody2D>& t) {
  t.Field("bodyType", &Rigidbody2D::bodyType_);
  t.Field("mass", &Rigidbody2D::mass_);
  t.Field("gravityScale", &Rigidbody2D::gravityScale_);
  t.Field("linearDamping", &Rigidbody2D::linearDamping_);
  t.Field("angularDamping", &Rigidbody2D::angularDamping_);
  t.Field("fixedRotation", &Rigidbody2D::fixedRotation_);
  t.Field("simulated", &Rigidbody2D::simulated_);
  t.Field("sleepingAllowed", &Rigidbody2D::sleepingAllowed_);
  t.Field("bullet", &Rigidbody2D::bullet_);
  t.Field("velocity", &Rigidbody2D::velocity_);
  t.Field("angularVelocity", &Rigidbody2D::angularVelocity_);
  t.Method("WakeUp", &Rigidbody2D::WakeUp);
  t.Method("Sleep", &Rigidbody2D::Sleep);
}

// Repeats the call made in OnDestroy, so an instance deleted without that callback does not leave
// its raw pointer in the world's lists.
Rigidbody2D::~Rigidbody2D() { LeaveWorld(*this); }

void Rigidbody2D::OnEnable() {
  if (JoinWorld(*this)) world_->MarkDirty(this);
}

void Rigidbody2D::OnDisable() {
  if (world_) world_->DisableBody(this);
}

void Rigidbody2D::OnDestroy() { LeaveWorld(*this); }

void Rigidbody2D::Changed() {
  if (world_) world_->MarkDirty(this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  bodyType_ = type;
  if (body_) {
    body_->SetType(ToB2(type));
    if (world_) world_->MarkDirty(this);
  }
  // Box2D's SetType recomputes mass from the fixtures' densities, which would discard the
  // configured value, so it is applied again after the switch. For a static or kinematic body
  // SetMass does no more than keep the field.
  if (world_) {
    // Mass only means something for dynamic bodies: recompute it for the new type.
    SetMass(mass_);
  }
}

void Rigidbody2D::SetMass(float kg) {
  if (!std::isfinite(kg) || kg <= 0.0f) return;
  mass_ = kg;
  if (body_ && world_) {
    // Applied now: code that sets a mass expects the next impulse to feel it.
    b2MassData md;
    body_->GetMassData(&md);
    if (body_->GetType() == b2_dynamicBody && md.mass > 0.0f) {
      const float cc = b2Dot(md.center, md.center);
      const float k = kg / md.mass;
      // Box2D gives inertia about the body's origin, so the share due to the centre's offset is
      // taken off, the rest scaled with the mass, and the offset share added back for the new
      // mass. With mass 2, centre (1, 0), I 5 and kg 4: (5 - 2) * 2 + 4 = 10.
      md.I = (md.I - md.mass * cc) * k + kg * cc;
      md.mass = kg;
      body_->SetMassData(&md);
    }
  }
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (body_) {
    body_->SetGravityScale(scale);
    // A sleeping body is not integrated, so without waking it the new scale would have no visible
    // effect.
    body_->SetAwake(true);
  }
}

void Rigidbody2D::SetLinearDamping(float damping) {
  linearDamping_ = damping;
  // The field keeps the value as given; Box2D gets a negative one as 0.
  if (body_) body_->SetLinearDamping(std::max(0.0f, damping));
}

void Rigidbody2D::SetAngularDamping(float damping) {
  angularDamping_ = damping;
  if (body_) body_->SetAngularDamping(std::max(0.0f, damping));
}

void Rigidbody2D::SetFixedRotation(bool fixed) {
  fixedRotation_ = fixed;
  if (body_) body_->SetFixedRotation(fixed);
}

void Rigidbody2D::SetSimulated(bool simulated) {
  simulated_ = simulated;
  if (!world_) return;
  if (!simulated) {
    world_->DisableBody(this);
  } else {
    world_->MarkDirty(this);
  }
}

Vec2 Rigidbody2D::position() const {
  const Vec2 p = gameObject()->position();
  if (!body_) return p;
  // Between steps the transform is the body's pose, unless code has moved it since.
  if (p == writtenPosition_) return {body_->GetPosition().x, body_->GetPosition().y};
  return p;
}

void Rigidbody2D::SetPosition(Vec2 world) {
  if (!std::isfinite(world.x) || !std::isfinite(world.y)) return;
  go().SetPosition(world);
  if (body_) {
    // Transform and body are set together, keeping the body's angle, so position() agrees
    // whichever of the two it reads.
    body_->SetTransform({world.x, world.y}, body_->GetAngle());
    body_->SetAwake(true);
    if (world_) world_->NoteTeleport(this);
  }
}

float Rigidbody2D::rotation() const {
  const float r = gameObject()->rotation();
  if (!body_ || r != writtenRotation_) return r;
  return body_->GetAngle() * kRad2Deg;
}

void Rigidbody2D::SetRotation(float degrees) {
  if (!std::isfinite(degrees)) return;
  go().SetRotation(degrees);
  if (body_) {
    body_->SetTransform(body_->GetPosition(), degrees * kDeg2Rad);
    body_->SetAwake(true);
    if (world_) world_->NoteTeleport(this);
  }
}

Vec2 Rigidbody2D::velocity() const {
  // Collisions and forces change the body's velocity without touching the field, so the field
  // counts only while there is no body.
  if (!body_) return velocity_;
  return {body_->GetLinearVelocity().x, body_->GetLinearVelocity().y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
  velocity_ = v;
  if (body_) body_->SetLinearVelocity({v.x, v.y});
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (!std::isfinite(degreesPerSecond)) return;
  angularVelocity_ = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

// Moves nothing yet: the target is kept for the next step, and a second call before then replaces
// it. Use SetPosition for an immediate jump.
void Rigidbody2D::MovePosition(Vec2 target) {
  if (!std::isfinite(target.x) || !std::isfinite(target.y)) return;
  moveTarget_ = target;
  hasMoveTarget_ = true;
  if (world_) world_->QueueMove(this);
}

void Rigidbody2D::MoveRotation(float degrees) {
  if (!std::isfinite(degrees)) return;
  rotationTarget_ = degrees;
  hasRotationTarget_ = true;
  if (world_) world_->QueueMove(this);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (!body_ || !std::isfinite(force.x) || !std::isfinite(force.y)) return;
  if (mode == ForceMode2D::Impulse) {
    // An impulse changes velocity at once, while a force accumulates and acts over the next step.
    // The `true` wakes a sleeping body, which would otherwise ignore the push.
    body_->ApplyLinearImpulseToCenter({force.x, force.y}, true);
  } else {
    body_->ApplyForceToCenter({force.x, force.y}, true);
  }
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
  if (!body_ || !std::isfinite(force.x) || !std::isfinite(force.y)) return;
  if (mode == ForceMode2D::Impulse) {
    body_->ApplyLinearImpulse({force.x, force.y}, {worldPoint.x, worldPoint.y}, true);
  } else {
    // A push off the centre of mass also turns the body: force (0, 10) applied 2 units to its
    // right adds a torque of 20.
    body_->ApplyForce({force.x, force.y}, {worldPoint.x, worldPoint.y}, true);
  }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!body_ || !std::isfinite(torque)) return;
  if (mode == ForceMode2D::Impulse) {
    body_->ApplyAngularImpulse(torque, true);
  } else {
    body_->ApplyTorque(torque, true);
  }
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}

void Rigidbody2D::Sleep() {
  // Box2D also zeroes the body's velocities and pending forces here, so waking it later does not
  // resume the old motion.
  if (body_) body_->SetAwake(false);
}

SoftBody* Rigidbody2D::softBody() const { return softBody_.get(); }

}  // namespace hs
