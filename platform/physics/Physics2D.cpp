/*
 * Forwards each call to the current physics world, looked up anew each time, and falls back to a
 * plain answer when there is none: no hits, no collider, layers not ignored. Gravity alone keeps a
 * value of its own in that case.
 */
#include "platform/physics/Physics2D.h"

#include "platform/engine/ProcessState.h"

#include "platform/physics/PhysicsWorld.h"

namespace hs {

namespace {
// Without a world (tools, tests of other layers) gravity is still readable and settable.
Vec2& LooseGravity() {
  static Vec2 g{0.0f, -9.81f};
  // The static initialiser registers the reset once. The callback calls this function again, so it
  // has to run after this initialisation, not during it.
  static const bool reset = ResetWhenEnginesEnd([] { LooseGravity() = {0.0f, -9.81f}; });
  (void)reset;
  return g;
}
}  // namespace

Vec2 Physics2D::gravity() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) return w->gravity();
  return LooseGravity();
}

void Physics2D::SetGravity(Vec2 gravity) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) {
    w->SetGravity(gravity);
  } else {
    LooseGravity() = gravity;
  }
}

int Physics2D::LinecastNonAlloc(Vec2 from, Vec2 to, uint32_t layerMask, RaycastHit2D* results, int size) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->Linecast(from, to, layerMask, results, size) : 0;
}

RaycastHit2D Physics2D::Linecast(Vec2 from, Vec2 to, uint32_t layerMask) {
  RaycastHit2D hit;
  // The count can be dropped: without a hit, the default-made result stays empty.
  LinecastNonAlloc(from, to, layerMask, &hit, 1);
  return hit;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->OverlapPoint(point, layerMask) : nullptr;
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? !w->LayersCollide(layerA, layerB) : false;
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetLayersCollide(layerA, layerB, !ignore);
}

}  // namespace hs
