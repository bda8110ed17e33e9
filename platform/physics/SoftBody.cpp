/*
 * Builds a deformable blob from circle bodies joined by distance-joint springs and keeps the owner
 * object on the central one. Awake checks the settings and creates the parts as child objects; the
 * springs wait behind jointsPending_ until BuildJoints finds all the bodies present. The parts,
 * their bodies and the unscaled rest offsets are stored in the same ring order, which the joint
 * slots rely on. MoveTo and SetVelocity act on the centre and the ring together, so neither
 * deforms the shape.
 */
#include "platform/physics/SoftBody.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <cmath>

namespace hs {

namespace {

// Share of the mass in the central body. The rope hangs from the centre, so a heavy centre keeps
// the ring from sagging on its springs; the rest is split evenly over the ring.
constexpr float kCentreShare = 0.5f;
constexpr int kMaxCount = 64;

// Shoelace sum over the closed polygon, the last point pairing with the first. A unit square sums
// to 2 and gives 1; an empty list gives 0. The absolute value makes the winding direction
// irrelevant, and doubles limit cancellation when the ring is far from the origin.
float RingArea(const std::vector<Vec2>& p) {
  double a = 0.0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vec2 u = p[i], v = p[(i + 1) % n];
    a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
  }
  return static_cast<float>(std::fabs(a) * 0.5);
}

// The finite test also turns away NaN and infinity.
bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

}  // namespace

void SoftBody::Reflect(TypeBuilder<SoftBody>& t) {
  t.Field("count", &SoftBody::count_);
  t.Field("radius", &SoftBody::radius_);
  t.Field("pointRadius", &SoftBody::pointRadius_);
  t.Field("centreRadius", &SoftBody::centreRadius_);
  t.Field("mass", &SoftBody::mass_);
  t.Field("stiffness", &SoftBody::stiffness_);
  t.Field("damping", &SoftBody::damping_);
  t.Field("gravityScale", &SoftBody::gravityScale_);
  t.Field("friction", &SoftBody::friction_);
  t.Field("bounciness", &SoftBody::bounciness_);
  t.Field("linearDamping", &SoftBody::linearDamping_);
  t.Field("squash", &SoftBody::squash_);
  t.Field("stretch", &SoftBody::stretch_);
}

SoftBody::~SoftBody() { LeaveWorld(*this); }

Rigidbody2D* SoftBody::centralBody() const { return centre_.get(); }

// The absolute scale keeps a mirrored owner from flipping the offsets. Rotation is left out
// because the results are only used for lengths and areas, which it does not change.
Vec2 SoftBody::ScaledOffset(Vec2 local) const {
  const Vec2 s = gameObject()->lossyScale();
  return {local.x * std::fabs(s.x), local.y * std::fabs(s.y)};
}

// built_ is set before the checks, so settings that were refused are not tried again and parts are
// never created twice.
void SoftBody::Awake() {
  if (built_) return;
  built_ = true;
  std::string why;
  if (go().layer() < 0 || go().layer() >= 32) {
    why = "the object's layer is unknown";
  } else if (count_ < 3 || count_ > kMaxCount) {
    why = Cat("count must be from 3 to ", kMaxCount, " (it is ", count_, ")");
  } else if (!Positive(radius_) || !Positive(pointRadius_) || !Positive(centreRadius_) || !Positive(mass_)) {
    why = "radius, pointRadius, centreRadius and mass must be positive numbers";
  } else if (centreRadius_ >= radius_) {
    why = "centreRadius must be smaller than radius";
  } else if (!std::isfinite(stiffness_) || stiffness_ < 0.0f || !std::isfinite(damping_) || damping_ < 0.0f) {
    why = "stiffness and damping must not be negative";
  } else if (!(squash_ >= 0.0f && squash_ < 1.0f) || !(stretch_ >= 0.0f && std::isfinite(stretch_))) {
    // The ranges are tested in negated form so that NaN fails them too. A squash below 1 keeps
    // every spring's minimum length above zero.
    why = "squash must be from 0 to below 1 and stretch not negative";
  }
  if (!why.empty()) {
    PhysicsWorld::Refuse(*this, why);
    return;
  }
  BuildParts();
}

// Creates the centre first, then the ring. With mass 1 and 12 parts the centre weighs 0.5 and each
// ring part 0.5 / 12, about 0.042.
void SoftBody::BuildParts() {
  GameObject& owner = go();
  auto part = [&](const std::string& name, Vec2 local, float radius, float mass) {
    GameObject* o = engine().CreateChild(name, &owner);
    o->SetTag(owner.tag());
    o->SetLayer(owner.layer());
    o->SetLocalPosition(local);
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->mass_ = mass;
    // With rotation locked, friction at a contact cannot make a circle roll.
    rb->fixedRotation_ = true;
    rb->gravityScale_ = gravityScale_;
    rb->linearDamping_ = linearDamping_;
    rb->softBody_ = this;
    rb->softPart_ = true;
    auto* c = o->AddComponent<CircleCollider2D>();
    c->SetRadius(radius);
    c->SetFriction(friction_);
    c->SetBounciness(bounciness_);
    c->softBody_ = this;
    c->softGroup_ = this;
    return std::pair{o, rb};
  };
  auto [centre, centreRb] =
      part(owner.name() + " Ref Point 0 Central Ref Point", {}, centreRadius_, mass_ * kCentreShare);
  central_ = centre;
  centre_ = centreRb;
  const float each = mass_ * (1.0f - kCentreShare) / static_cast<float>(count_);
  restOffsets_.clear();
  for (int i = 0; i < count_; ++i) {
    // Part 0 lies on the +x axis and the rest follow counter-clockwise: with 12 parts the step is
    // 30 degrees, so i = 3 sits at (0, radius).
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(count_);
    const Vec2 local{radius_ * std::cos(a), radius_ * std::sin(a)};
    restOffsets_.push_back(local);
    // Names count from 1 because 0 belongs to the central part.
    auto [o, rb] = part(Cat(owner.name(), " Ref Point ", i + 1), local, pointRadius_, each);
    parts_.emplace_back(o);
    ring_.emplace_back(rb);
  }
  // Springs: every ring part to the centre and to its next two neighbours (the second keeps the
  // ring from folding at a point).
  jointCount_ = static_cast<size_t>(count_) * 3;
  joints_ = std::make_unique<b2Joint*[]>(jointCount_);
  for (size_t i = 0; i < jointCount_; ++i) joints_[i] = nullptr;
  jointsPending_ = true;
  // Without a world yet, jointsPending_ stays set and OnEnable passes the request on after
  // joining.
  if (world_) world_->MarkJointsDirty(this);
}

void SoftBody::OnEnable() {
  if (JoinWorld(*this) && jointsPending_) world_->MarkJointsDirty(this);
}

void SoftBody::OnDisable() {}  // the parts are children: they go inactive with the owner

void SoftBody::OnDestroy() {
  LeaveWorld(*this);
  // The bodies leave the world now; their objects go at the end of the frame.
  auto drop = [&](Ref<GameObject>& ref) {
    if (GameObject* o = ref.get()) {
      o->SetActive(false);
      engine().Destroy(o);
    }
  };
  drop(central_);
  for (auto& p : parts_) drop(p);
  parts_.clear();
  ring_.clear();
  centre_.Reset();
}

// Works all or nothing: if any body is absent it returns with jointsPending_ still set and creates
// no spring.
void SoftBody::BuildJoints() {
  if (!world_ || !joints_) return;
  Rigidbody2D* c = centre_.get();
  if (!c || !c->b2body()) return;
  for (const auto& r : ring_) {
    if (!r || !r->b2body()) return;  // a part was refused; it said why
  }
  // The old joints must go before their slots are overwritten, or a rebuild would leave them in
  // the world beside the new ones.
  world_->DestroyJoints(this);
  b2World& w = world_->b2world();
  const size_t n = ring_.size();
  auto spring = [&](size_t slot, Rigidbody2D* a, Rigidbody2D* b, float rest) {
    b2DistanceJointDef d;
    d.bodyA = a->b2body();
    d.bodyB = b->b2body();
    // The anchors stay at the body origins, so the length is the distance between circle centres.
    // The slop floor keeps it above zero when the owner is scaled to nothing. A rest length of 0.5
    // with squash and stretch at 0.5 may range from 0.25 to 0.75.
    d.length = std::max(rest, b2_linearSlop);
    // Hard stops around the spring: the blob can squash and stretch but never turn inside out.
    d.minLength = d.length * (1.0f - squash_);
    d.maxLength = d.length * (1.0f + stretch_);
    if (stiffness_ > 0.0f) {
      // Converts frequency and damping ratio using the masses of both bodies, so those must be set
      // before this point.
      b2LinearStiffness(d.stiffness, d.damping, stiffness_, damping_, d.bodyA, d.bodyB);
    } else {
      // Without stiffness there is no spring force, so equal limits turn the joint into a rigid
      // rod.
      d.minLength = d.maxLength = d.length;
    }
    b2Joint* j = w.CreateJoint(&d);
    // The joint carries the address of its slot, so the array must stay in place while joints
    // exist.
    j->GetUserData().pointer = reinterpret_cast<uintptr_t>(&joints_[slot]);
    joints_[slot] = j;
  };
  // Part i owns slots 3i to 3i + 2. The indices wrap: with 12 parts, part 11 connects to parts 0
  // and 1. With only 3 parts the second neighbour is also the previous one, so each side gets two
  // springs.
  for (size_t i = 0; i < n; ++i) {
    const Vec2 pi = ScaledOffset(restOffsets_[i]);
    const Vec2 p1 = ScaledOffset(restOffsets_[(i + 1) % n]);
    const Vec2 p2 = ScaledOffset(restOffsets_[(i + 2) % n]);
    spring(3 * i, c, ring_[i].get(), pi.Length());
    spring(3 * i + 1, ring_[i].get(), ring_[(i + 1) % n].get(), Vec2::Distance(pi, p1));
    spring(3 * i + 2, ring_[i].get(), ring_[(i + 2) % n].get(), Vec2::Distance(pi, p2));
  }
  jointsPending_ = false;
}

// Copies position only, not rotation. A sleeping or disabled centre leaves the owner where it is.
void SoftBody::FollowCentre() {
  Rigidbody2D* c = centre_.get();
  if (!c) return;
  b2Body* b = c->b2body();
  if (!b || !b->IsEnabled() || !b->IsAwake()) return;
  go().SetPosition({b->GetPosition().x, b->GetPosition().y});
}

void SoftBody::MoveTo(Vec2 position, bool resetVelocity) {
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
  Rigidbody2D* c = centre_.get();
  // The shift is measured from the centre, not the owner. With the owner at x = 2, the centre at
  // 2.1 and a target of 5, the owner goes to 4.9 and the centre lands on 5.
  const Vec2 from = c ? c->position() : go().position();
  // Moving the owner carries every part (they are its children); then the bodies jump after them.
  go().SetPosition(go().position() + (position - from));
  auto place = [&](Rigidbody2D* rb) {
    if (!rb) return;
    rb->SetPosition(rb->gameObject()->position());
    if (resetVelocity) {
      rb->SetVelocity({});
      rb->SetAngularVelocity(0.0f);
    }
  };
  place(c);
  for (auto& r : ring_) place(r.get());
}

void SoftBody::SetVelocity(Vec2 velocity) {
  if (Rigidbody2D* c = centre_.get()) c->SetVelocity(velocity);
  for (auto& r : ring_) {
    if (r) r->SetVelocity(velocity);
  }
}

// Refills both caches together, so the next call, including one through CurrentArea, overwrites
// the returned list. Destroyed parts are skipped, so it can be shorter than the rest offsets.
const std::vector<Vec2>& SoftBody::RingPoints() const {
  ringPoints_.clear();
  ringObjects_.clear();
  for (const auto& p : parts_) {
    if (const GameObject* o = p.get()) {
      ringPoints_.push_back(o->position());
      ringObjects_.push_back(o);
    }
  }
  return ringPoints_;
}

// The index refers to the latest RingPoints call; before one, or out of range, the result is null.
const GameObject* SoftBody::RingPointObject(std::size_t index) const {
  return index < ringObjects_.size() ? ringObjects_[index] : nullptr;
}

const GameObject* SoftBody::RingCentreObject() const { return central_.get(); }

Vec2 SoftBody::RingCentre() const {
  if (const GameObject* c = central_.get()) return c->position();
  return gameObject()->position();
}

const std::vector<Vec2>& SoftBody::RingRestOffsets() const { return restOffsets_; }

float SoftBody::CurrentArea() const { return RingArea(RingPoints()); }

// With 12 parts, radius 0.5 and scale 1 this gives 0.75, a little under the full circle's 0.785.
float SoftBody::RestArea() const {
  std::vector<Vec2> rest;
  for (const Vec2& p : restOffsets_) rest.push_back(ScaledOffset(p));
  return RingArea(rest);
}

}  // namespace hs
