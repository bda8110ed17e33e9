#include "level/MoveObjectByPoints.h"

#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SoftBody.h"

#include <algorithm>
#include <cmath>

namespace hs {

namespace {
// Added to every step's target, also while resting: platforms creep up and to the right.
constexpr float kCreep = 0.001f;
constexpr float kArrival = 0.15f;
// A contact whose normal (from the platform) points this far up is something resting on top;
// one at the side or underneath is pushed, not carried.
constexpr float kTopNormal = 0.5f;
// Jelly grips what it rests on: the along-the-platform part of a blob's velocity relative to the
// platform fades with this time constant (seconds), its spin with it.
constexpr float kGripSeconds = 0.1f;
}  // namespace

void MoveObjectByPoints::Reflect(TypeBuilder<MoveObjectByPoints>& t) {
  t.Field("points", &MoveObjectByPoints::points);
  t.Field("speed", &MoveObjectByPoints::speed);
  t.Field("delayInPoint", &MoveObjectByPoints::delayInPoint);
}

void MoveObjectByPoints::Awake() {
  rb = GetComponent<Rigidbody2D>();
  startPosition = go().position();
  // Way points only mark positions.
  points.erase(std::remove_if(points.begin(), points.end(), [](const Ref<GameObject>& p) { return !p; }),
               points.end());
  for (auto& p : points) p->SetActive(false);
}

void MoveObjectByPoints::FixedUpdate() {
  if (points.empty() || !rb) return;
  Foo();
  const float step = Time::fixedDeltaTime();
  const Vec2 pos = go().position();
  const Vec2 target{pos.x + velocity.x * step + kCreep, pos.y + velocity.y * step + kCreep};
  rb->MovePosition(target);
  // The kinematic move gives the body exactly this velocity for the coming step.
  const Vec2 stepVelocity = step > 0.0f ? (target - pos) / step : Vec2{};
  CarryRiders(stepVelocity - stepVelocity_, stepVelocity, step);
  stepVelocity_ = stepVelocity;
}

void MoveObjectByPoints::OnDisable() {
  // Contacts end while the platform is away; they begin again, and are counted again, on return.
  riders_.clear();
  stepVelocity_ = {};
}

void MoveObjectByPoints::OnCollisionEnter2D(const Collision2D& collision) {
  Rigidbody2D* other = collision.rigidbody;
  if (!other || other->bodyType() != RigidbodyType2D::Dynamic || collision.normal.y < kTopNormal) return;
  for (const auto& r : riders_) {
    if (r.get() == other) return;
  }
  riders_.emplace_back(other);
}

void MoveObjectByPoints::OnCollisionExit2D(const Collision2D& collision) {
  Rigidbody2D* other = collision.rigidbody;
  riders_.erase(std::remove_if(riders_.begin(), riders_.end(),
                               [other](const Ref<Rigidbody2D>& r) { return !r || r.get() == other; }),
                riders_.end());
}

std::vector<Rigidbody2D*> MoveObjectByPoints::Riders() const {
  // Entries of bodies destroyed meanwhile (a popped blob) read as empty and are skipped.
  std::vector<Rigidbody2D*> out;
  for (const auto& r : riders_) {
    if (r) out.push_back(r.get());
  }
  return out;
}

void MoveObjectByPoints::CarryRiders(Vec2 change, Vec2 platformVelocity, float step) {
  // A soft body moves as one: all its parts take the change, also those that do not touch, so the
  // jelly neither squashes nor starts to roll.
  // Every fixed step: the riders are read in place (setting a velocity calls nothing back) and
  // the list of soft bodies keeps its room from step to step.
  std::vector<SoftBody*>& softBodies = carried_;
  softBodies.clear();
  for (const Ref<Rigidbody2D>& ref : riders_) {
    Rigidbody2D* r = ref.get();
    if (!r) continue;  // destroyed meanwhile (a popped blob)
    if (SoftBody* soft = r->softBody()) {
      if (std::find(softBodies.begin(), softBodies.end(), soft) == softBodies.end()) softBodies.push_back(soft);
      continue;
    }
    r->SetVelocity(r->velocity() + change);
  }
  if (softBodies.empty()) return;
  const float a = go().rotation() * kDeg2Rad;
  const Vec2 along{std::cos(a), std::sin(a)};
  const float grip = step > 0.0f ? 1.0f - std::exp(-step / kGripSeconds) : 0.0f;
  auto carry = [&](Rigidbody2D* part) {
    if (!part) return;
    Vec2 v = part->velocity() + change;
    v = v + along * (grip * Vec2::Dot(platformVelocity - v, along));
    part->SetVelocity(v);
  };
  for (SoftBody* soft : softBodies) {
    carry(soft->centralBody());
    for (const auto& part : soft->ringBodies()) carry(part.get());
  }
}

void MoveObjectByPoints::Foo() {
  if (inPont) {
    velocity = {};
  } else {
    Moving();
  }
}

void MoveObjectByPoints::Moving() {
  if (currPoint >= 0) {
    GameObject* p = points[static_cast<size_t>(currPoint)].get();
    if (p) nextPoint = p->position();  // a way point destroyed with its scene keeps its last target
  }
  const Vec2 target = nextPoint;
  heading = target - go().position();
  distance = heading.Length();
  // Two equal consecutive points: reached at once, without movement.
  directions = distance > 0.0f ? heading / distance : Vec2{};
  velocity = directions * speed;
  if (distance <= kArrival) {
    ++currPoint;
    if (currPoint == static_cast<int>(points.size())) {
      nextPoint = startPosition;
      currPoint = -1;
    }
    ChangeInPoint();
  }
}

void MoveObjectByPoints::ChangeInPoint() {
  inPont = true;
  StartCoroutine(Rest());
}

Routine MoveObjectByPoints::Rest() {
  // A wait always lasts at least one frame, so a zero delay still rests for a frame.
  co_await WaitForSeconds(delayInPoint);
  inPont = false;
}

}  // namespace hs
