#include "level/MoveObjectByPoints.h"

#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody2D.h"

#include <algorithm>

namespace hs {

namespace {
// Added to every step's target, also while resting: platforms creep up and to the right.
constexpr float kCreep = 0.001f;
constexpr float kArrival = 0.15f;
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
  rb->MovePosition({pos.x + velocity.x * step + kCreep, pos.y + velocity.y * step + kCreep});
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
