/*
 * Runs Box2D for one engine and keeps its bodies, fixtures and joints in step with the components
 * that own them. Changed components are queued as dirty, and Sync later applies them in the order
 * bodies, colliders, masses, joints, soft body joints, as each stage builds on the ones before. A
 * fixed step syncs, takes in transforms moved by code, steps Box2D and writes the poses back; the
 * contacts recorded meanwhile are delivered afterwards by AfterPhysicsStep. Drawing blends between
 * the last two steps in a separate table, so the real transforms stay untouched. Queries sync
 * first too.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/Box2DConvert.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/PhysicsMember.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SoftBody.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace hs {

namespace {

// Moves of a transform smaller than these are float noise from parent round trips, not code.
constexpr float kMoveTolerance = 1e-4f;
// In degrees, the unit of object rotations here; Box2D's radians are converted before they are
// compared.
constexpr float kTurnTolerance = 1e-3f;

// Checked before values go into Box2D, where a single NaN would spread through the solver to other
// bodies.
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Null once the collider has let go of the fixture (its user data is then 0), so callers must
// check.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
// Each axis is compared on its own and the angle is not wrapped: 0 against 360 degrees counts as a
// turn.
bool Moved(Vec2 now, Vec2 then, float rotNow, float rotThen) {
  return std::fabs(now.x - then.x) > kMoveTolerance || std::fabs(now.y - then.y) > kMoveTolerance ||
         std::fabs(rotNow - rotThen) > kTurnTolerance;
}
// Box2D leaves sleeping neighbours asleep when a body or shape they lean on goes away: wake them,
// or a weight would hang from a rope that is no longer there.
void WakeNeighbours(b2Body* b) {
  // Contact edges also list pairs whose boxes overlap without touching, so a few more bodies may
  // wake than strictly lean on this one.
  b->SetAwake(true);
  for (b2JointEdge* j = b->GetJointList(); j; j = j->next) j->other->SetAwake(true);
  for (b2ContactEdge* c = b->GetContactList(); c; c = c->next) c->other->SetAwake(true);
}

// The addresses are put in order first, so (a, b) and (b, a) give the same key whichever fixture
// Box2D lists as A.
uint64_t PairKey(const Collider2D* a, const Collider2D* b) {
  auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
  if (x > y) std::swap(x, y);
  return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y);
}

}  // namespace

// --- settings ------------------------------------------------------------------------------------

PhysicsSettings PhysicsSettings::FromSettings() {
  // Starts from the defaults. A value that fails its check is logged and its default stays, so one
  // bad entry does not spoil the others.
  PhysicsSettings s;
  // All bits set: each layer collides with all 32 until a pair is taken out further down.
  s.collides.fill(0xffffffffu);
  const auto& g = Settings::Get("physics/gravity");
  if (g.is_array() && g.size() == 2 && g[0].is_number() && g[1].is_number()) {
    s.gravity = {g[0].get<float>(), g[1].get<float>()};
  } else if (!g.is_null()) {
    LogError("PHYSICS", "settings: physics/gravity: expected [x, y]; using the default");
  }
  auto count = [](const char* path, int fallback, int lo, int hi) {
    const auto& v = Settings::Get(path);
    // Null falls back silently; only a value that is present and wrong gets a log line.
    if (v.is_null()) return fallback;
    if (!v.is_number_integer() || v.get<int>() < lo || v.get<int>() > hi) {
      LogError("PHYSICS", Cat("settings: ", path, ": expected a whole number from ", lo, " to ", hi));
      return fallback;
    }
    return v.get<int>();
  };
  s.velocityIterations = count("physics/velocityIterations", s.velocityIterations, 1, 500);
  s.positionIterations = count("physics/positionIterations", s.positionIterations, 1, 500);
  const auto& perScene = Settings::Get("physics/sceneIterations");
  if (perScene.is_object()) {
    for (const auto& [scene, pair] : perScene.items()) {
      // Checked as long long, so 4294967297 is refused instead of wrapping round to 1 as an int.
      const bool ok = pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() &&
                      pair[1].is_number_integer() && pair[0].get<long long>() >= 1 && pair[0].get<long long>() <= 500 &&
                      pair[1].get<long long>() >= 1 && pair[1].get<long long>() <= 500;
      if (!ok) {
        LogError("PHYSICS", Cat("settings: physics/sceneIterations/", scene,
                                ": expected [velocity, position], whole numbers from 1 to 500; the world's hold"));
        continue;
      }
      s.sceneIterations[scene] = {pair[0].get<int>(), pair[1].get<int>()};
    }
  } else if (!perScene.is_null()) {
    LogError("PHYSICS", "settings: physics/sceneIterations: expected an object of scene names; the world's hold");
  }
  const double step = Settings::GetNumber("physics/fixedTimestep", s.fixedTimestep);
  // NaN fails this test too, so it ends in the error branch and the default stays.
  if (step > 0.0 && step <= 0.1) {
    s.fixedTimestep = static_cast<float>(step);
  } else {
    LogError("PHYSICS", "settings: physics/fixedTimestep: expected seconds above 0 and at most 0.1");
  }
  s.queriesHitTriggers = Settings::GetBool("physics/queriesHitTriggers", s.queriesHitTriggers);
  s.queriesStartInColliders = Settings::GetBool("physics/queriesStartInColliders", s.queriesStartInColliders);
  s.interpolate = Settings::GetBool("physics/interpolate", s.interpolate);
  const auto& ignore = Settings::Get("physics/ignoreLayerCollisions");
  if (ignore.is_array()) {
    for (size_t i = 0; i < ignore.size(); ++i) {
      const auto& pair = ignore[i];
      // Starts at -1, so an entry that is neither a name nor a whole number fails the range test
      // below.
      int layers[2] = {-1, -1};
      bool ok = pair.is_array() && pair.size() == 2;
      for (size_t k = 0; ok && k < 2; ++k) {
        if (pair[k].is_string()) layers[k] = Layers::NameToLayer(pair[k].get<std::string>());
        if (pair[k].is_number_integer()) layers[k] = pair[k].get<int>();
        ok = layers[k] >= 0 && layers[k] < 32;
      }
      if (!ok) {
        LogError("PHYSICS",
                 Cat("settings: physics/ignoreLayerCollisions/", i, ": expected two known layers"));
        continue;
      }
      // Both rows change, because LayersCollide reads only the row of its first argument. Ignoring
      // layers 3 and 5 clears bit 5 in row 3 and bit 3 in row 5.
      s.collides[static_cast<size_t>(layers[0])] &= ~(1u << layers[1]);
      s.collides[static_cast<size_t>(layers[1])] &= ~(1u << layers[0]);
    }
  }
  return s;
}

// --- Box2D callbacks -----------------------------------------------------------------------------

// Box2D calls these while its world is locked: they only record, never call game code.
class PhysicsWorld::Listener final : public b2ContactListener,
                                     public b2ContactFilter,
                                     public b2DestructionListener {
 public:
  explicit Listener(PhysicsWorld& w) : w_(w) {}

  void BeginContact(b2Contact* contact) override { Record(contact, true); }
  void EndContact(b2Contact* contact) override { Record(contact, false); }

  // Takes the place of Box2D's category and mask filter, which is why ApplyCollider sets no filter
  // data on its fixtures.
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    const Collider2D* a = ColliderOf(fa);
    const Collider2D* b = ColliderOf(fb);
    // A fixture whose user data was cleared is waiting to be destroyed and must not start new
    // contacts.
    if (!a || !b) return false;
    // An unset group matches nothing, so two ordinary colliders go on to the layer test.
    if (a->softGroup_ && a->softGroup_ == b->softGroup_) return false;
    return w_.LayersCollide(a->gameObject()->layer(), b->gameObject()->layer());
  }

  // Called for joints that Box2D destroys along with a body. The user data is the address of the
  // pointer that holds the joint (see ApplyJoint), so nulling through it keeps the owner from
  // using a freed joint. It is 0 when the owner has already let go.
  void SayGoodbye(b2Joint* joint) override {
    if (auto* slot = reinterpret_cast<b2Joint**>(joint->GetUserData().pointer)) *slot = nullptr;
  }
  // Called for fixtures that die with their body. The fixture leaves the collider's list here, or
  // DestroyFixtures would later destroy it a second time.
  void SayGoodbye(b2Fixture* fixture) override {
    Collider2D* c = ColliderOf(fixture);
    if (!c) return;
    auto& list = c->fixtures_;
    list.erase(std::remove(list.begin(), list.end(), fixture), list.end());
    if (list.empty()) c->fixtureBody_ = nullptr;
    w_.MarkDirty(c);  // its body is going: it may belong to another body (or be static) now
  }

  void Clear() {
    touching_.clear();
    provisional_.clear();
  }

  /// Ends every touching contact of `fixture` now. The fixture is about to go and its user data
  /// is cleared first (nothing may read a collider that is gone), so the end Box2D reports while
  /// destroying it could not be read; without this the pair would stay counted as touching.
  void EndContactsOf(b2Fixture* fixture) {
    // The list covers the whole body, so contacts of its other fixtures are passed over. Pairs
    // that overlap only by their boxes never had a begin and get no end.
    for (b2ContactEdge* e = fixture->GetBody()->GetContactList(); e; e = e->next) {
      b2Contact* c = e->contact;
      if ((c->GetFixtureA() == fixture || c->GetFixtureB() == fixture) && c->IsTouching()) Record(c, false);
    }
  }

  /// Ends reported while `c` is being rebuilt (while this is set) are provisional: the shape is
  /// only being replaced, and a pair that touches again in the next step heard nothing.
  void SetRebuilding(const Collider2D* c) { rebuilding_ = c; }
  /// After a step: provisional ends that no new touch took back stand as real ends.
  void EndStep() { provisional_.clear(); }

 private:
  // Turns contacts between pieces into events between colliders. The count per pair goes up and
  // down with the touching pieces, and an event is made when it leaves 0 and when it returns to 0.
  // If three pieces land and lift off again, the first begin and the last end are reported, and
  // the four calls between them return early.
  void Record(b2Contact* contact, bool begin) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return;
    // A collider made of several pieces touches another collider once, however many pieces touch.
    const uint64_t key = PairKey(a, b);
    if (begin) {
      if (touching_[key]++ > 0) return;
      if (auto p = provisional_.find(key); p != provisional_.end()) {
        // Touching again right after a rebuild: neither the end nor this begin happened.
        if (p->second < w_.events_.size()) w_.events_[p->second].cancelled = true;
        // Used up by this touch, so another end and begin of the same pair within the step are
        // recorded as real events.
        provisional_.erase(p);
        return;
      }
    } else {
      auto it = touching_.find(key);
      // An end for a pair that was not counted as touching has nothing to close.
      if (it == touching_.end()) return;
      if (--it->second > 0) return;
      touching_.erase(it);
      // Stores the index that the end event is about to get from the push_back below, so that a
      // begin in the next step can find it and cancel it.
      if (rebuilding_ && (a == rebuilding_ || b == rebuilding_)) provisional_[key] = w_.events_.size();
    }
    ContactEvent e;
    e.a = a;
    e.b = b;
    e.begin = begin;
    // A sensor on either side makes the whole pair a trigger, and a trigger event carries no
    // point, normal or velocity.
    e.trigger = fa->IsSensor() || fb->IsSensor();
    if (begin && !e.trigger) {
      b2WorldManifold wm;
      contact->GetWorldManifold(&wm);
      const int n = contact->GetManifold()->pointCount;
      // The contact point is the average of the manifold's points: a box lying flat with points at
      // x = -1 and x = 1 reports x = 0.
      b2Vec2 p(0.0f, 0.0f);
      for (int i = 0; i < n; ++i) p += wm.points[i];
      if (n > 0) p *= 1.0f / static_cast<float>(n);
      e.point = FromB2(p);
      e.normal = FromB2(wm.normal);
      // Velocity of B as seen from A at the contact point, spin included. Deliver negates it for
      // side B.
      e.relativeVelocity = FromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(p) -
                                  fa->GetBody()->GetLinearVelocityFromWorldPoint(p));
    }
    w_.events_.push_back(std::move(e));
  }

  PhysicsWorld& w_;
  std::unordered_map<uint64_t, int> touching_;  // pair → touching pieces
  std::unordered_map<uint64_t, size_t> provisional_;  // pair → its end in events_, until the step
  // Set only while ApplyCollider tears down the old fixtures of a collider; null the rest of the
  // time.
  const Collider2D* rebuilding_ = nullptr;
};

// --- the world -----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : PhysicsWorld(engine, PhysicsSettings::FromSettings()) {}

PhysicsWorld::PhysicsWorld(Engine& engine, const PhysicsSettings& settings)
    : engine_(engine), settings_(settings) {
  Init();
}

void PhysicsWorld::Init() {
  world_ = std::make_unique<b2World>(ToB2(settings_.gravity));
  listener_ = std::make_unique<Listener>(*this);
  world_->SetContactListener(listener_.get());
  world_->SetContactFilter(listener_.get());
  world_->SetDestructionListener(listener_.get());
  b2BodyDef def;
  // A static body without fixtures at the origin. Joints with no connected body are fastened to
  // it.
  ground_ = world_->CreateBody(&def);
  // Making a world also sets the engine's fixed time step.
  engine_.time().fixedDeltaTime = settings_.fixedTimestep;
}

void PhysicsWorld::Attached(Engine&) { AttachExisting(); }

void PhysicsWorld::AttachExisting() {
  // Components that became active before the world existed join it now.
  for (Component* c : std::vector<Component*>(engine_.allComponents())) {
    // The loop runs over a copy, since OnEnable is free to change the engine's list. Components
    // that are inactive now join through their own OnEnable later.
    if (c && c->isActiveAndEnabled() && dynamic_cast<PhysicsMember*>(c)) c->OnEnable();
  }
}

PhysicsWorld::~PhysicsWorld() {
  // Components have to let go before the Box2D objects they point to are freed below.
  if (!shutDown_) Shutdown(engine_);
  // Detached first, so that freeing the world cannot call back into a listener that deals in
  // components already cut loose.
  world_->SetContactListener(nullptr);
  world_->SetDestructionListener(nullptr);
  world_->SetContactFilter(nullptr);
  world_.reset();
}

// Nulls the components' Box2D pointers and empties the member lists and dirty queues, but leaves
// the b2World itself alive for the destructor to free in one go. Afterwards LeaveWorld finds no
// world and returns without touching Box2D.
void PhysicsWorld::Shutdown(Engine&) {
  if (shutDown_) return;
  shutDown_ = true;
  drawn_.clear();
  // The components outlive this world (the engine destroys scenes after its systems): cut them loose.
  for (auto* rb : bodies_) {
    rb->CutLoose();
    rb->body_ = nullptr;
  }
  for (auto* c : colliders_) {
    c->CutLoose();
    c->fixtures_.clear();
    c->fixtureBody_ = nullptr;
    c->staticBody_ = nullptr;
  }
  for (auto* j : joints_) {
    j->CutLoose();
    j->joint_ = nullptr;
  }
  for (auto* s : softBodies_) {
    s->CutLoose();
    s->jointCount_ = 0;
    s->joints_.reset();
  }
  bodies_.clear();
  colliders_.clear();
  joints_.clear();
  softBodies_.clear();
  dirtyBodies_.clear();
  dirtyColliders_.clear();
  dirtyJoints_.clear();
  waitingJoints_.clear();
  dirtySoftBodies_.clear();
  massDirty_.clear();
  moved_.clear();
  events_.clear();
}

PhysicsWorld* PhysicsWorld::Current() {
  Engine* e = Engine::Current();
  // Null when no engine is current, so callers must check the result.
  return e ? e->GetSystem<PhysicsWorld>() : nullptr;
}

Vec2 PhysicsWorld::gravity() const { return FromB2(world_->GetGravity()); }

// Sleeping bodies are left out of the simulation and would ignore the new gravity until something
// disturbed them, so enabled dynamic bodies are woken. A vector that is not finite is dropped and
// the old gravity stays.
void PhysicsWorld::SetGravity(Vec2 g) {
  if (!Finite(g)) return;
  world_->SetGravity(ToB2(g));
  for (auto* rb : bodies_) {
    if (rb->body_ && rb->body_->GetType() == b2_dynamicBody && rb->body_->IsEnabled())
      rb->body_->SetAwake(true);
  }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  // A layer outside 0 to 31 collides with nothing. The test also keeps the index and the shift
  // below within range.
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return (settings_.collides[static_cast<size_t>(a)] >> b) & 1u;
}

// Writes both rows, so that LayersCollide gives the same answer with a and b swapped.
void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
  auto& ra = settings_.collides[static_cast<size_t>(a)];
  auto& rb = settings_.collides[static_cast<size_t>(b)];
  if (collide) {
    ra |= 1u << b;
    rb |= 1u << a;
  } else {
    ra &= ~(1u << b);
    rb &= ~(1u << a);
  }
}

int PhysicsWorld::bodyCount() const { return world_->GetBodyCount() - 1; }  // the ground is ours
int PhysicsWorld::jointCount() const { return world_->GetJointCount(); }

// --- registration ---------------------------------------------------------------------------------

template <typename T>
void PhysicsWorld::AddTo(std::vector<T*>& list, T* item) {
  // The stored index lets RemoveFrom go straight to the entry without a search.
  if (item->registered_) return;
  item->registered_ = true;
  item->listIndex_ = list.size();
  list.push_back(item);
}

template <typename T>
void PhysicsWorld::RemoveFrom(std::vector<T*>& list, T* item) {
  if (!item->registered_) return;
  item->registered_ = false;
  const size_t i = item->listIndex_;
  if (i < list.size() && list[i] == item) {
    // Keep creation order (parents before children matters when transforms are written back).
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    // Entries behind the gap moved down by one, so their stored indexes must follow: removing
    // index 2 of 5 turns 3 and 4 into 2 and 3.
    for (size_t k = i; k < list.size(); ++k) list[k]->listIndex_ = k;
  }
  item->listIndex_ = static_cast<size_t>(-1);
}

void PhysicsWorld::Add(Rigidbody2D* rb) { AddTo(bodies_, rb); }
void PhysicsWorld::Remove(Rigidbody2D* rb) {
  RemoveFrom(bodies_, rb);
  // These two lists hold plain pointers, unlike the dirty queues, whose handles are tested before
  // use. A leaving body must be taken out by hand or the next step would use it after it is gone.
  massDirty_.erase(std::remove(massDirty_.begin(), massDirty_.end(), rb), massDirty_.end());
  moved_.erase(std::remove(moved_.begin(), moved_.end(), rb), moved_.end());
}
void PhysicsWorld::Add(Collider2D* c) {
  AddTo(colliders_, c);
  // Counts changes to the set of colliders and their shapes; PollInput compares it with its last
  // value to decide whether to check scales.
  ++colliderChanges_;
}
void PhysicsWorld::Remove(Collider2D* c) {
  RemoveFrom(colliders_, c);
  ++colliderChanges_;
}
void PhysicsWorld::Add(Joint2D* j) { AddTo(joints_, j); }
void PhysicsWorld::Remove(Joint2D* j) { RemoveFrom(joints_, j); }
void PhysicsWorld::Add(SoftBody* s) { AddTo(softBodies_, s); }
void PhysicsWorld::Remove(SoftBody* s) { RemoveFrom(softBodies_, s); }

// The dirty queues may name a component more than once. Sync skips entries whose component is gone
// or no longer registered.
void PhysicsWorld::MarkDirty(Rigidbody2D* rb) { dirtyBodies_.emplace_back(rb); }
void PhysicsWorld::MarkDirty(Collider2D* c) {
  dirtyColliders_.emplace_back(c);
  ++colliderChanges_;
}
void PhysicsWorld::MarkDirty(Joint2D* j) { dirtyJoints_.emplace_back(j); }
void PhysicsWorld::MarkJointsDirty(SoftBody* s) { dirtySoftBodies_.emplace_back(s); }

void PhysicsWorld::QueueMove(Rigidbody2D* rb) {
  // Listed once, because PhysicsStep saves the body's velocity before setting the one that leads
  // to the target. A second entry would save the target velocity as if it were the body's own.
  if (std::find(moved_.begin(), moved_.end(), rb) == moved_.end()) moved_.push_back(rb);
}

// Call after the body's SetTransform, as the pose is read back from Box2D. With written, previous
// and current pose equal, SyncTransformsIn does not take the move for a new one and drawing does
// not slide from the old place to the new.
void PhysicsWorld::NoteTeleport(Rigidbody2D* rb) {
  if (!rb->body_) return;
  const Vec2 p = FromB2(rb->body_->GetPosition());
  const float r = rb->body_->GetAngle() * kRad2Deg;
  rb->writtenPosition_ = rb->previousPosition_ = rb->currentPosition_ = p;
  rb->writtenRotation_ = rb->previousRotation_ = rb->currentRotation_ = r;
  rb->teleportedFrame_ = engine_.time().frameCount;
}

// --- destruction (now when Box2D allows it) -------------------------------------------------------

void PhysicsWorld::ResolveQueued() {
  // Fixtures and joints go before bodies, because destroying a body frees those still attached to
  // it and would leave dangling pointers in the other two queues.
  if (world_->IsLocked()) return;
  for (b2Fixture* f : fixturesToDestroy_) f->GetBody()->DestroyFixture(f);
  fixturesToDestroy_.clear();
  for (b2Joint* j : jointsToDestroy_) world_->DestroyJoint(j);
  jointsToDestroy_.clear();
  for (b2Body* b : bodiesToDestroy_) world_->DestroyBody(b);
  bodiesToDestroy_.clear();
}

void PhysicsWorld::DisableBody(Rigidbody2D* rb) {
  // The body is switched off, not destroyed: its fixtures and joints stay, and ApplyBody can
  // switch it on again.
  if (!rb->body_ || !rb->body_->IsEnabled()) return;
  if (world_->IsLocked()) {
    MarkDirty(rb);  // applied by the next Sync
    return;
  }
  // Comes before SetEnabled, which drops the contacts through which the neighbours are found.
  WakeNeighbours(rb->body_);
  rb->body_->SetEnabled(false);
}

void PhysicsWorld::DestroyBody(Rigidbody2D* rb) {
  b2Body* b = rb->body_;
  if (!b) return;
  // Both links are cut before anything else, so neither side can reach the other while the body
  // waits to be destroyed.
  rb->body_ = nullptr;
  b->GetUserData().pointer = 0;
  if (world_->IsLocked()) {
    // Nothing of it may answer callbacks any more.
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      // Must run while the fixture still names its collider, so before the user data is cleared
      // below.
      listener_->EndContactsOf(f);
      if (Collider2D* c = ColliderOf(f)) {
        // The collider itself lives on. Its fixtures will go with the body, so it forgets them and
        // is queued to be rebuilt on whatever body it belongs to next.
        c->fixtures_.clear();
        c->fixtureBody_ = nullptr;
        MarkDirty(c);
      }
      f->GetUserData().pointer = 0;
    }
    bodiesToDestroy_.push_back(b);
    return;
  }
  // Queued fixtures or joints may hang on this very body; they have to go first, while their
  // pointers are still valid.
  ResolveQueued();
  world_->DestroyBody(b);  // the destruction listener lets go of its fixtures and joints
}

void PhysicsWorld::DestroyFixtures(Collider2D* c) {
  const bool locked = world_->IsLocked();
  if (!locked) ResolveQueued();
  // Done while the contacts still exist, since they lead to the bodies resting on this shape.
  if (!c->fixtures_.empty()) WakeNeighbours(c->fixtures_.front()->GetBody());
  for (b2Fixture* f : c->fixtures_) {
    // The end is recorded while the fixture still names its collider. After that the link is cut,
    // so Box2D's own report during destruction is ignored and the pair is not counted down twice.
    listener_->EndContactsOf(f);
    f->GetUserData().pointer = 0;
    if (locked) {
      fixturesToDestroy_.push_back(f);
    } else {
      f->GetBody()->DestroyFixture(f);
    }
  }
  if (!c->fixtures_.empty()) {
    // The body lost a shape, so its centre and inertia need working out again. attached_ is still
    // the old body here, because ApplyCollider sets the new one after this call.
    if (Rigidbody2D* rb = c->attached_.get()) massDirty_.push_back(rb);
  }
  c->fixtures_.clear();
  c->fixtureBody_ = nullptr;
  ++colliderChanges_;
  // A collider with no Rigidbody2D above it has a static body of its own, which goes with its
  // fixtures. In the queued case ResolveQueued still destroys the fixtures first.
  if (c->staticBody_) {
    if (locked) {
      bodiesToDestroy_.push_back(c->staticBody_);
    } else {
      world_->DestroyBody(c->staticBody_);
    }
    c->staticBody_ = nullptr;
  }
}

void PhysicsWorld::DestroyJoint(Joint2D* j) {
  b2Joint* joint = j->joint_;
  if (!joint) return;
  // Cleared before the joint is destroyed or queued, so that neither the component nor the
  // destruction listener deals with it again.
  j->joint_ = nullptr;
  joint->GetUserData().pointer = 0;
  if (world_->IsLocked()) {
    jointsToDestroy_.push_back(joint);
  } else {
    ResolveQueued();
    world_->DestroyJoint(joint);
  }
}

void PhysicsWorld::DestroyJoints(SoftBody* s) {
  const bool locked = world_->IsLocked();
  if (!locked) ResolveQueued();
  // The slots are nulled but the count stays, so a second call walks the same slots and finds
  // nothing to destroy.
  for (size_t i = 0; i < s->jointCount_; ++i) {
    b2Joint* joint = s->joints_[i];
    if (!joint) continue;
    s->joints_[i] = nullptr;
    joint->GetUserData().pointer = 0;
    if (locked) {
      jointsToDestroy_.push_back(joint);
    } else {
      world_->DestroyJoint(joint);
    }
  }
}

// --- logging bad data -----------------------------------------------------------------------------

std::string PhysicsWorld::FileOf(const GameObject& o) {
  // Climbs towards the root and takes the first file named, so a child without its own is reported
  // under its nearest ancestor that has one.
  for (const GameObject* p = &o; p; p = p->parent()) {
    if (const auto& src = p->source(); src && src->contains("$file") && (*src)["$file"].is_string()) {
      return (*src)["$file"].get<std::string>();
    }
  }
  return "(created at run time)";
}

// Only logs. Callers set refused_ beforehand, and that flag keeps a bad component from being tried
// and logged again at the next Sync.
void PhysicsWorld::Refuse(const Component& c, const std::string& why) {
  const GameObject& o = *c.gameObject();
  LogError("PHYSICS", Cat(FileOf(o), ": ", o.Path(), ": ", c.typeName(), " refused: ", why));
}

// --- applying component state ---------------------------------------------------------------------

void PhysicsWorld::Sync() {
  // While Box2D is locked nothing is applied and the queues keep their entries for a later call.
  if (world_->IsLocked()) return;
  ResolveQueued();
  // Loops run by index because applying an entry can queue more work; a vector that grows would
  // invalidate the iterators of a range for.
  for (size_t i = 0; i < dirtyBodies_.size(); ++i) {
    if (Rigidbody2D* rb = dirtyBodies_[i].get(); rb && rb->registered_) ApplyBody(rb);
  }
  dirtyBodies_.clear();
  for (size_t i = 0; i < dirtyColliders_.size(); ++i) {
    if (Collider2D* c = dirtyColliders_[i].get(); c && c->registered_) ApplyCollider(c);
  }
  dirtyColliders_.clear();
  if (!massDirty_.empty()) {
    // A body may be listed once for each collider rebuilt. Sorting brings the repeats together so
    // that its mass is set once.
    auto list = std::move(massDirty_);
    massDirty_.clear();
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    for (Rigidbody2D* rb : list) UpdateMass(rb);
  }
  // ApplyBody has by now moved the waiting joints in here, so a joint whose body was made in this
  // same Sync is built right away.
  for (size_t i = 0; i < dirtyJoints_.size(); ++i) {
    if (Joint2D* j = dirtyJoints_[i].get(); j && j->registered_) ApplyJoint(j);
  }
  dirtyJoints_.clear();
  for (size_t i = 0; i < dirtySoftBodies_.size(); ++i) {
    if (SoftBody* s = dirtySoftBodies_[i].get(); s && s->registered_) s->BuildJoints();
  }
  dirtySoftBodies_.clear();
}

void PhysicsWorld::ApplyBody(Rigidbody2D* rb) {
  GameObject& o = rb->go();
  // Leads to one of three actions: switch the body off, create it, or switch it back on. A body
  // that is already running is left as it is.
  const bool want = rb->isActiveAndEnabled() && rb->simulated_;
  if (!want) {
    if (rb->body_ && rb->body_->IsEnabled()) {
      WakeNeighbours(rb->body_);
      rb->body_->SetEnabled(false);
    }
    return;
  }
  const Vec2 p = o.position();
  const float r = o.rotation();
  if (!rb->body_) {
    if (rb->refused_) return;
    if (o.layer() < 0 || o.layer() >= 32) {
      rb->refused_ = true;
      Refuse(*rb, "the object's layer is unknown");
      return;
    }
    if (!Finite(p) || !std::isfinite(r) || !std::isfinite(rb->mass_) || !Finite(rb->velocity_)) {
      rb->refused_ = true;
      Refuse(*rb, "its position, rotation, mass or velocity is not a finite number");
      return;
    }
    b2BodyDef def;
    def.type = ToB2(rb->bodyType_);
    def.position = ToB2(p);
    def.angle = r * kDeg2Rad;
    def.linearVelocity = ToB2(rb->velocity_);
    def.angularVelocity = rb->angularVelocity_ * kDeg2Rad;
    def.linearDamping = std::max(0.0f, rb->linearDamping_);
    def.angularDamping = std::max(0.0f, rb->angularDamping_);
    def.fixedRotation = rb->fixedRotation_;
    def.gravityScale = rb->gravityScale_;
    def.allowSleep = rb->sleepingAllowed_;
    def.bullet = rb->bullet_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
    rb->body_ = world_->CreateBody(&def);
    // Queued even if no collider follows, so that a body without shapes gets its mass as well.
    // UpdateMass runs after the colliders are built.
    massDirty_.push_back(rb);
    // Colliders below this body now belong to it; joints that waited for it can be built.
    for (Collider2D* c : o.GetComponentsInChildren<Collider2D>(true)) MarkDirty(c);
    // All waiting joints are tried again, not just those of this body; ApplyJoint puts back the
    // ones that still lack a body.
    for (auto& w : waitingJoints_) dirtyJoints_.push_back(w);
    waitingJoints_.clear();
  } else if (!rb->body_->IsEnabled()) {
    // Back from inactivity: start from wherever the transform is now.
    rb->body_->SetTransform(ToB2(p), r * kDeg2Rad);
    // Enabled after the move, so that collision detection starts from the new place and not from
    // where the body was switched off.
    rb->body_->SetEnabled(true);
  } else {
    return;
  }
  // The same reset as in NoteTeleport, but taken from the transform: a body that has just appeared
  // has no earlier pose to blend from.
  rb->writtenPosition_ = rb->previousPosition_ = rb->currentPosition_ = p;
  rb->writtenRotation_ = rb->previousRotation_ = rb->currentRotation_ = r;
  rb->teleportedFrame_ = engine_.time().frameCount;
}

void PhysicsWorld::ApplyCollider(Collider2D* c) {
  if (!c->isActiveAndEnabled()) {
    // Outside the rebuilding mark, so the ends recorded here are real and the other side hears of
    // them.
    DestroyFixtures(c);
    return;
  }
  GameObject& o = c->go();
  Rigidbody2D* rb = o.GetComponentInParent<Rigidbody2D>();
  // A collider is rebuilt from nothing at each change. The mark covers just the teardown, so a
  // shape that is merely replaced causes no exit and enter.
  listener_->SetRebuilding(c);
  DestroyFixtures(c);
  listener_->SetRebuilding(nullptr);
  // Set after the teardown, which needs the old value to refresh the mass of the body being left.
  c->attached_ = rb;
  // Tested after the teardown, so a refused collider keeps no old fixtures.
  if (c->refused_) return;
  // ApplyBody marks the colliders below it dirty once it creates the body, which brings this one
  // back here.
  if (rb && !rb->body_) return;  // waits for its body (inactive, or refused with its own line)
  if (o.layer() < 0 || o.layer() >= 32) {
    c->refused_ = true;
    Refuse(*c, "the object's layer is unknown");
    return;
  }
  const Vec2 scale = o.lossyScale();
  // Only the size of the scale is tested, so a mirrored object with scale -1 passes.
  if (!Finite(scale) || std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) {
    c->refused_ = true;
    Refuse(*c, "the object's scale is zero or not a finite number");
    return;
  }
  if (!Finite(c->offset_)) {
    c->refused_ = true;
    Refuse(*c, "its offset is not a finite number");
    return;
  }
  // Describes the pose of the body the pieces will sit on: that of the Rigidbody2D's object, or of
  // the collider's own object when there is no body above it.
  ShapeFrame frame;
  frame.object = &o;
  b2Body* target = nullptr;
  if (rb) {
    target = rb->body_;
    frame.bodyPosition = rb->go().position();
    frame.bodyRotation = rb->go().rotation();
  } else {
    frame.bodyPosition = o.position();
    frame.bodyRotation = o.rotation();
  }
  std::vector<ShapePiece> pieces;
  std::string why;
  if (!Finite(frame.bodyPosition) || !std::isfinite(frame.bodyRotation)) {
    why = "the object's position or rotation is not a finite number";
  } else if (!c->BuildPieces(frame, pieces, why)) {
    if (why.empty()) why = "its shape cannot be built";
  }
  // The static body is created only after this exit, so a refusal leaves no empty body behind in
  // Box2D.
  if (!why.empty()) {
    c->refused_ = true;
    Refuse(*c, why);
    return;
  }
  if (!rb) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToB2(frame.bodyPosition);
    def.angle = frame.bodyRotation * kDeg2Rad;
    c->staticBody_ = world_->CreateBody(&def);
    c->staticPosition_ = frame.bodyPosition;
    c->staticRotation_ = frame.bodyRotation;
    target = c->staticBody_;
  }
  for (const ShapePiece& piece : pieces) {
    // CreateFixture copies the shape, so locals are enough. They are declared outside the switch
    // because def.shape must stay valid until that call.
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2EdgeShape edge;
    b2FixtureDef def;
    switch (piece.kind) {
      case ShapePiece::Kind::Circle:
        circle.m_p = ToB2(piece.points[0]);
        circle.m_radius = piece.radius;
        def.shape = &circle;
        break;
      case ShapePiece::Kind::Polygon: {
        // Room for b2_maxPolygonVertices points, so a polygon piece must not hold more than that.
        b2Vec2 pts[b2_maxPolygonVertices];
        for (size_t i = 0; i < piece.points.size(); ++i) pts[i] = ToB2(piece.points[i]);
        polygon.Set(pts, static_cast<int32>(piece.points.size()));
        def.shape = &polygon;
        break;
      }
      case ShapePiece::Kind::Edge:
        edge.SetTwoSided(ToB2(piece.points[0]), ToB2(piece.points[1]));
        def.shape = &edge;
        break;
    }
    def.isSensor = c->isTrigger_;
    def.friction = std::max(0.0f, c->friction_);
    def.restitution = std::max(0.0f, c->bounciness_);
    // A density above zero lets Box2D work out centre and inertia from the areas, which UpdateMass
    // then scales.
    def.density = 1.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(c);
    c->fixtures_.push_back(target->CreateFixture(&def));
  }
  c->fixtureBody_ = target;
  // Kept so that PollInput can tell when the object's scale has moved away from the one the shape
  // was built with.
  c->builtScale_ = scale;
  ++colliderChanges_;
  if (rb) massDirty_.push_back(rb);
}

void PhysicsWorld::UpdateMass(Rigidbody2D* rb) {
  b2Body* b = rb->body_;
  // Only dynamic bodies have a mass in Box2D; for the other types there is nothing to set.
  if (!b || b->GetType() != b2_dynamicBody) return;
  // Shapes are built at density 1; the body's mass is the data's, with the shapes' distribution.
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  // Box2D replaces a mass of 0 or less with 1, so such a value is raised to 0.0001 to stay light.
  const float m = std::max(rb->mass_, 1e-4f);
  const float cc = b2Dot(md.center, md.center);
  if (md.mass > 0.0f) {
    const float k = m / md.mass;
    // Box2D gives the inertia about the body's origin. The part due to the centre's offset is
    // taken out, the rest is scaled, and the offset's part is put back for the new mass. With mass
    // 4, inertia 10, cc 1 and m 2: k is 0.5 and the result is (10 - 4) * 0.5 + 2 = 5.
    md.I = (md.I - md.mass * cc) * k + m * cc;
  } else {
    md.center.SetZero();
    // A disc's inertia is m * r * r / 2, so this matches a radius of about 0.32.
    md.I = 0.05f * m;  // no shape: a small disc
  }
  md.mass = m;
  b->SetMassData(&md);
}

void PhysicsWorld::ApplyJoint(Joint2D* j) {
  // The old joint goes first in every case, so a component found disabled, refused or waiting is
  // left without one.
  DestroyJoint(j);
  if (!j->isActiveAndEnabled() || j->refused_) return;
  Rigidbody2D* own = j->attachedRigidbody();
  if (!own) {
    j->refused_ = true;
    Refuse(*j, "there is no Rigidbody2D (or SoftBody) on the object");
    return;
  }
  Rigidbody2D* other = j->connectedBody_.get();
  if (!other && j->hadConnectedBody_) return;  // its body is gone; it never falls back to the world
  if (other == own) {
    j->refused_ = true;
    Refuse(*j, "it is connected to its own body");
    return;
  }
  b2Body* a = own->body_;
  b2Body* b = other ? other->body_ : ground_;
  if (!a || !b) {
    if (own->refused_ || (other && other->refused_)) return;  // that body said why
    // Waits here until ApplyBody creates a body and moves the list back to the dirty joints.
    waitingJoints_.emplace_back(j);
    return;
  }
  if (!own->isActiveAndEnabled() || (other && !other->isActiveAndEnabled())) {
    // Box2D skips joints to disabled bodies; build it now so it acts when they come back.
  }
  // Written back to the component, so its field holds the anchor that the joint is really built
  // with.
  if (j->autoConfigureConnectedAnchor_) j->connectedAnchor_ = j->ComputeConnectedAnchor();
  Joint2D::Build build;
  build.a = a;
  build.b = b;
  const GameObject& ao = own->go();
  build.worldA = j->go().TransformPoint(j->anchor_);
  // Undoes position and rotation but not scale, since a Box2D body has none. With the body at (2,
  // 0) turned by 90 degrees, a world anchor of (2, 1) becomes (0, 1) and then (1, 0).
  build.localA = (build.worldA - ao.position()).Rotated(-ao.rotation());
  build.angleA = ao.rotation() * kDeg2Rad;
  if (other) {
    const GameObject& bo = other->go();
    build.worldB = bo.TransformPoint(j->connectedAnchor_);
    build.localB = (build.worldB - bo.position()).Rotated(-bo.rotation());
    build.angleB = bo.rotation() * kDeg2Rad;
  } else {
    // The ground lies unturned at the origin, so its local and world points are the same.
    build.worldB = build.localB = j->connectedAnchor_;
  }
  if (!Finite(build.localA) || !Finite(build.localB) || !Finite(build.worldA) || !Finite(build.worldB)) {
    j->refused_ = true;
    Refuse(*j, "its anchors are not finite numbers");
    return;
  }
  j->joint_ = j->Create(*world_, build);
  // The address of joint_ is stored, not the component's, so that SayGoodbye can null the pointer.
  // It must therefore stay at that address as long as the joint exists.
  if (j->joint_) j->joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(&j->joint_);
}

// --- the step -------------------------------------------------------------------------------------

void PhysicsWorld::SyncTransformsIn() {
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b || !b->IsEnabled()) continue;
    const GameObject& o = *rb->gameObject();
    const Vec2 p = o.position();
    const float r = o.rotation();
    // The written pose is the last one physics gave the object, so a difference means that code
    // moved it. Box2D then takes over the new pose, and its velocity is kept.
    if (Moved(p, rb->writtenPosition_, r, rb->writtenRotation_)) {
      b->SetTransform(ToB2(p), r * kDeg2Rad);
      b->SetAwake(true);
      NoteTeleport(rb);
    }
  }
  // Static bodies are carried along with their object without rebuilding the shape. Nothing is
  // noted for drawing, because physics does not move them.
  for (Collider2D* c : colliders_) {
    b2Body* s = c->staticBody_;
    if (!s) continue;
    const GameObject& o = *c->gameObject();
    const Vec2 p = o.position();
    const float r = o.rotation();
    if (Moved(p, c->staticPosition_, r, c->staticRotation_)) {
      s->SetTransform(ToB2(p), r * kDeg2Rad);
      c->staticPosition_ = p;
      c->staticRotation_ = r;
    }
  }
}

void PhysicsWorld::WriteTransformsOut() {
  // Runs before the bodies are written, so that a body below a soft body's object gets its own
  // pose last.
  for (SoftBody* s : softBodies_) s->FollowCentre();
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b || !b->IsEnabled() || b->GetType() == b2_staticBody) continue;
    // Shifted before the sleep test: a body that has fallen asleep thus ends with both poses equal
    // and is drawn still.
    rb->previousPosition_ = rb->currentPosition_;
    rb->previousRotation_ = rb->currentRotation_;
    if (!b->IsAwake() && !rb->softPart_) continue;  // a sleeping body did not move
    const Vec2 p = FromB2(b->GetPosition());
    const float r = b->GetAngle() * kRad2Deg;
    rb->currentPosition_ = p;
    rb->currentRotation_ = r;
    GameObject& o = rb->go();
    o.SetPosition(p);
    o.SetRotation(r);
    // Remembered for SyncTransformsIn, which would otherwise take this write for a move made by
    // code.
    rb->writtenPosition_ = p;
    rb->writtenRotation_ = r;
  }
}

std::pair<int, int> PhysicsWorld::StepIterations() const {
  // Takes the highest velocity count and the highest position count among the loaded scenes, each
  // on its own: {8, 3} and {6, 10} give {8, 10}. Scenes without an entry do not take part, and a
  // listed pair replaces the world's own even when it is lower.
  if (settings_.sceneIterations.empty()) return {settings_.velocityIterations, settings_.positionIterations};
  // Asked every step: the answer holds until another set of scenes is loaded (a scene's id is
  // never given twice, and the settings stay as the world was made with them).
  const std::vector<Scene*> loaded = engine_.scenes().LoadedScenes();
  bool same = iterationsKnown_ && loaded.size() == iterationScenes_.size();
  for (size_t i = 0; same && i < loaded.size(); ++i) same = loaded[i]->id() == iterationScenes_[i];
  if (same) return iterations_;
  iterationScenes_.clear();
  std::pair<int, int> most{0, 0};
  for (const Scene* scene : loaded) {
    iterationScenes_.push_back(scene->id());
    const auto it = settings_.sceneIterations.find(scene->name());
    if (it == settings_.sceneIterations.end()) continue;
    most = {std::max(most.first, it->second.first), std::max(most.second, it->second.second)};
  }
  // FromSettings lets through only counts of 1 or more, so 0 here means that no loaded scene had
  // an entry.
  iterations_ = most.first == 0 ? std::pair{settings_.velocityIterations, settings_.positionIterations} : most;
  iterationsKnown_ = true;
  return iterations_;
}

void PhysicsWorld::PhysicsStep(Engine&, float dt) {
  drawn_.clear();  // drawn poses were between the steps that this one moves on from
  // Components are applied before transforms are compared, so bodies created just now already have
  // a written pose to compare with.
  Sync();
  SyncTransformsIn();
  // With dt 0 the target velocities become 0 instead of infinite.
  const float invDt = dt > 0.0f ? 1.0f / dt : 0.0f;
  for (Rigidbody2D* rb : moved_) {
    b2Body* b = rb->body_;
    if (!b || !b->IsEnabled() || b->GetType() == b2_staticBody) continue;
    // The body's own velocity is kept in the component while a borrowed one carries it to the
    // target in a single step: 0.5 units in 0.02 seconds needs 25 units per second.
    rb->velocity_ = FromB2(b->GetLinearVelocity());
    rb->angularVelocity_ = b->GetAngularVelocity() * kRad2Deg;
    if (rb->hasMoveTarget_) b->SetLinearVelocity(ToB2((rb->moveTarget_ - FromB2(b->GetPosition())) * invDt));
    if (rb->hasRotationTarget_) {
      // The turn is not wrapped: going from 350 to 10 degrees turns back through 340.
      b->SetAngularVelocity((rb->rotationTarget_ * kDeg2Rad - b->GetAngle()) * invDt);
    }
    // Woken by hand, because setting a velocity of zero does not wake a sleeping body.
    b->SetAwake(true);
  }
  const auto [velocityIterations, positionIterations] = StepIterations();
  world_->Step(dt, velocityIterations, positionIterations);
  listener_->EndStep();
  for (Rigidbody2D* rb : moved_) {
    b2Body* b = rb->body_;
    // A dynamic body stays where the solver left it, as something may have been in its way. Only
    // kinematic bodies are placed on the target and given back their saved velocity.
    if (b && b->IsEnabled() && b->GetType() == b2_kinematicBody) {
      // Land exactly on the target (integration leaves float dust) and stop: a kinematic move
      // lasts one step.
      const b2Vec2 p = rb->hasMoveTarget_ ? ToB2(rb->moveTarget_) : b->GetPosition();
      const float a = rb->hasRotationTarget_ ? rb->rotationTarget_ * kDeg2Rad : b->GetAngle();
      b->SetTransform(p, a);
      b->SetLinearVelocity(ToB2(rb->velocity_));
      b->SetAngularVelocity(rb->angularVelocity_ * kDeg2Rad);
    }
    // Cleared for bodies skipped above as well, so a target set while a body was off does not act
    // in a later step.
    rb->hasMoveTarget_ = rb->hasRotationTarget_ = false;
  }
  moved_.clear();
  WriteTransformsOut();
}

void PhysicsWorld::AfterPhysicsStep(Engine&) {
  if (events_.empty()) return;
  // Taken out of the member first: a callback may change physics and record new events, which then
  // wait for the next call instead of growing the list being walked.
  auto events = std::move(events_);
  events_.clear();
  for (const ContactEvent& e : events) {
    if (e.cancelled) continue;
    Deliver(e, true);
    Deliver(e, false);
  }
}

void PhysicsWorld::Deliver(const ContactEvent& e, bool sideA) {
  Collider2D* own = sideA ? e.a.get() : e.b.get();
  Collider2D* other = sideA ? e.b.get() : e.a.get();
  if (!own || !other) return;  // one side is gone: nobody to tell about it
  // Up to three objects hear of it: the collider's own, its body's and its soft body's. Repeats
  // are left out, so an object holding both collider and body is told once.
  GameObject* targets[3] = {own->gameObject(), nullptr, nullptr};
  if (Rigidbody2D* rb = own->attachedRigidbody(); rb && rb->gameObject() != targets[0])
    targets[1] = rb->gameObject();
  if (SoftBody* s = own->softBody()) targets[2] = s->gameObject();
  SoftBody* otherSoft = other->softBody();
  Collision2D col;
  // A piece of a soft body is reported under the soft body's object, while collider still names
  // the piece that touched.
  col.gameObject = otherSoft ? otherSoft->gameObject() : other->gameObject();
  col.collider = other;
  col.otherCollider = own;
  col.rigidbody = other->attachedRigidbody();
  col.point = e.point;
  // Recorded from A towards B, so after the flip it points from the receiver's collider to the
  // other one on both sides.
  col.normal = sideA ? e.normal : -e.normal;
  col.relativeVelocity = sideA ? e.relativeVelocity : -e.relativeVelocity;
  for (int t = 0; t < 3; ++t) {
    GameObject* target = targets[t];
    if (!target || (t == 2 && (target == targets[0] || target == targets[1]))) continue;
    if (!target->activeInHierarchy()) continue;
    receivers_.clear();
    // Handles are copied because a callback may add or remove components on this object; one
    // destroyed meanwhile reads as null below.
    for (const auto& c : target->components()) receivers_.emplace_back(c.get());
    for (size_t i = 0; i < receivers_.size(); ++i) {
      Component* c = receivers_[i].get();
      if (!c || !c->isActiveAndEnabled()) continue;
      // Each callback may destroy either side; stop when ours is gone.
      if (!e.a || !e.b) return;
      if (e.trigger) {
        if (e.begin) {
          c->OnTriggerEnter2D(other);
        } else {
          c->OnTriggerExit2D(other);
        }
      } else if (e.begin) {
        c->OnCollisionEnter2D(col);
      } else {
        c->OnCollisionExit2D(col);
      }
    }
  }
}

// --- drawing between steps ------------------------------------------------------------------------

void PhysicsWorld::Render(Engine& engine, float alpha) {
  // Only noted here: the poses are worked out when drawing first asks for one, so a frame that
  // nobody draws (headless runs, a window showing nothing new) costs nothing.
  drawn_.clear();
  renderAlpha_ = alpha;
  // Teleports are measured against the frame of the previous Render, so one made since then is
  // drawn at its real place without blending.
  previousRenderFrame_ = renderFrame_;
  renderFrame_ = engine.time().frameCount;
  // With interpolation off no poses are worked out, drawn_ stays empty, and drawing gets the real
  // transforms.
  posesPending_ = settings_.interpolate;
}

void PhysicsWorld::WorkOutPoses() const {
  if (!posesPending_) return;
  // Cleared before the work, since WorkOutPosesNow asks for drawn positions and rotations, which
  // call back into this method. Left set, it would recurse without end.
  posesPending_ = false;
  const_cast<PhysicsWorld*>(this)->WorkOutPosesNow(Clamp01(renderAlpha_));
}

void PhysicsWorld::WorkOutPosesNow(float alpha) {
  // Teleported since the frame before: drawn where it was put.
  const auto teleported = [this](const Rigidbody2D* rb) { return rb->teleportedFrame_ > previousRenderFrame_; };
  // A soft body's owner (and its face and decorations) follows the centre's drawn position;
  // then every moving body is drawn between its last two steps, parts of soft bodies included.
  for (SoftBody* s : softBodies_) {
    Rigidbody2D* c = s->centre_.get();
    if (!c || !c->body_ || !c->body_->IsEnabled() || teleported(c)) continue;
    // How far the blended centre lies from its real place: going from x = 0 to x = 4 with alpha
    // 0.25 it is drawn at 1, so the shift is -3.
    const Vec2 shift = Vec2::Lerp(c->previousPosition_, c->currentPosition_, alpha) - c->currentPosition_;
    if (shift.x == 0.0f && shift.y == 0.0f) continue;
    GameObject& o = s->go();
    DrawAt(o, DrawnPosition(o) + shift, nullptr);
  }
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b || !b->IsEnabled() || b->GetType() == b2_staticBody || teleported(rb)) continue;
    if (rb->previousPosition_ == rb->currentPosition_ && rb->previousRotation_ == rb->currentRotation_ &&
        !rb->softPart_) {
      continue;  // still (a soft body's part is drawn anyway: its owner's shift is not its own)
    }
    // Box2D angles run on past a full turn instead of wrapping, so a plain blend does not spin the
    // long way round.
    const float rotation = Lerp(rb->previousRotation_, rb->currentRotation_, alpha);
    DrawAt(rb->go(), Vec2::Lerp(rb->previousPosition_, rb->currentPosition_, alpha), &rotation);
  }
}

void PhysicsWorld::DrawAt(GameObject& o, Vec2 position, const float* rotation) {
  // As SetPosition and SetRotation would put it, but only for drawing.
  const GameObject* parent = o.parent();
  // An object may be placed twice in one frame, as a soft body's owner and as a body. A call
  // without a rotation keeps the one drawn before.
  const Drawn* before = DrawnOf(o);
  Drawn d;
  d.object = &o;
  // Kept as a stamp: DrawnOf drops the entry once the real local pose differs from it.
  d.trueLocalPosition = o.localPosition();
  d.trueLocalRotation = o.localRotation();
  // Stored relative to the parent's drawn pose, not its real one, so the object shows at the given
  // world position even while its parent is drawn elsewhere.
  d.localPosition = parent ? DrawnInverseTransformPoint(*parent, position) : position;
  d.localRotation = rotation ? (parent ? *rotation - DrawnRotation(*parent) : *rotation)
                             : (before ? before->localRotation : o.localRotation());
  drawn_[&o] = d;
}

const PhysicsWorld::Drawn* PhysicsWorld::DrawnOf(const GameObject& o) const {
  const auto it = drawn_.find(&o);
  if (it == drawn_.end()) return nullptr;
  const Drawn& d = it->second;
  // Gone (and its address reused), or moved by code since this frame's poses were worked out.
  if (d.object.get() != &o || o.localPosition() != d.trueLocalPosition || o.localRotation() != d.trueLocalRotation)
    return nullptr;
  return &d;
}

// Counts the object itself too: a drawn pose anywhere from it up to the root changes where it
// appears.
bool PhysicsWorld::DrawnAbove(const GameObject& o) const {
  for (const GameObject* p = &o; p; p = p->parent()) {
    if (DrawnOf(*p)) return true;
  }
  return false;
}

Vec2 PhysicsWorld::DrawnLocalPosition(const GameObject& o) const {
  const Drawn* d = DrawnOf(o);
  return d ? d->localPosition : o.localPosition();
}

float PhysicsWorld::DrawnLocalRotation(const GameObject& o) const {
  const Drawn* d = DrawnOf(o);
  return d ? d->localRotation : o.localRotation();
}

float PhysicsWorld::DrawnRotation(const GameObject& o) const {
  WorkOutPoses();
  if (drawn_.empty()) return o.rotation();
  // Adds up the local rotations to the root, using the drawn one where there is one and the real
  // one elsewhere.
  float r = DrawnLocalRotation(o);
  for (const GameObject* p = o.parent(); p; p = p->parent()) r += DrawnLocalRotation(*p);
  return r;
}

Vec2 PhysicsWorld::DrawnPosition(const GameObject& o) const {
  const GameObject* parent = o.parent();
  // Calls DrawnPoint on the parent, which calls back here, so the two climb one level at a time
  // until they reach the root or an object with nothing drawn above it.
  return parent ? DrawnPoint(*parent, DrawnLocalPosition(o)) : DrawnLocalPosition(o);
}

Vec2 PhysicsWorld::DrawnPoint(const GameObject& o, Vec2 local) const {
  WorkOutPoses();
  if (drawn_.empty() || !DrawnAbove(o)) return o.TransformPoint(local);
  // Drawing does not change scale, so the real one applies. With scale 2, rotation 90 and position
  // (5, 5), local (1, 0) becomes (2, 0), then (0, 2), and ends at (5, 7).
  const Vec2 s = o.lossyScale();
  return DrawnPosition(o) + Vec2{local.x * s.x, local.y * s.y}.Rotated(DrawnRotation(o));
}

Vec2 PhysicsWorld::DrawnInverseTransformPoint(const GameObject& o, Vec2 world) const {
  // Undoes DrawnPoint in reverse order: position, rotation, then scale. An axis scaled to almost
  // nothing gives 0 instead of a division by zero.
  const Vec2 s = o.lossyScale();
  const Vec2 d = (world - DrawnPosition(o)).Rotated(-DrawnRotation(o));
  return {std::fabs(s.x) > 1e-9f ? d.x / s.x : 0.0f, std::fabs(s.y) > 1e-9f ? d.y / s.y : 0.0f};
}

void PhysicsWorld::PollInput(Engine&) {
  // A shape follows its object's scale; scale changes are rare, so they are looked for once a
  // frame, and not at all while no object's scale or parent and no collider changed since a
  // look that found every shape at its scale.
  const unsigned long long scales = engine_.scaleChanges();
  if (shapesAtScale_ && scales == checkedScales_ && colliderChanges_ == checkedColliders_) return;
  bool marked = false;
  for (Collider2D* c : colliders_) {
    // Without fixtures there is no built scale to compare; ApplyCollider reads the current one
    // when it builds.
    if (c->fixtures_.empty()) continue;
    const Vec2 s = c->gameObject()->lossyScale();
    if (std::fabs(s.x - c->builtScale_.x) > 1e-5f || std::fabs(s.y - c->builtScale_.y) > 1e-5f) {
      MarkDirty(c);
      marked = true;
    }
  }
  // The mark only queues a rebuild, so after a mismatch the check runs again next frame, until a
  // pass finds all shapes at their scale.
  shapesAtScale_ = !marked;
  checkedScales_ = scales;
  checkedColliders_ = colliderChanges_;
}

// --- queries --------------------------------------------------------------------------------------

int PhysicsWorld::Linecast(Vec2 from, Vec2 to, uint32_t layerMask, RaycastHit2D* results, int size) {
  // Fills results from nearest to farthest, one hit per collider, and returns how many were
  // written, at most size.
  if (!results || size <= 0 || !Finite(from) || !Finite(to)) return 0;
  // Pending component changes and moved transforms are applied first, so the query sees the scene
  // as code has just left it.
  Sync();
  SyncTransformsIn();
  std::vector<RaycastHit2D> hits;
  // Shared by both passes below. It drops fixtures whose collider is gone, layers outside the
  // mask, and triggers when the settings leave them out.
  auto accept = [&](b2Fixture* f) -> Collider2D* {
    Collider2D* c = ColliderOf(f);
    if (!c) return nullptr;
    const int layer = c->gameObject()->layer();
    if (layer < 0 || layer >= 32 || !((layerMask >> layer) & 1u)) return nullptr;
    if (f->IsSensor() && !settings_.queriesHitTriggers) return nullptr;
    return c;
  };
  const Vec2 d = to - from;
  const float length = d.Length();
  // A Box2D ray does not report a shape that it starts inside, so those are gathered separately
  // with a point query.
  if (settings_.queriesStartInColliders) {
    struct Inside final : b2QueryCallback {
      b2Vec2 p;
      std::vector<b2Fixture*> found;
      bool ReportFixture(b2Fixture* f) override {
        if (f->TestPoint(p)) found.push_back(f);
        return true;
      }
    } inside;
    inside.p = ToB2(from);
    b2AABB box;
    // The tiny box only narrows the search by bounding boxes; TestPoint decides whether the point
    // is really inside.
    box.lowerBound = inside.p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = inside.p + b2Vec2(1e-4f, 1e-4f);
    world_->QueryAABB(&inside, box);
    for (b2Fixture* f : inside.found) {
      if (Collider2D* c = accept(f)) {
        RaycastHit2D h;
        h.point = from;
        // No surface was crossed, so the normal points back along the line, or is zero when the
        // line has no length.
        h.normal = length > 0.0f ? -(d / length) : Vec2{};
        h.collider = c;
        hits.push_back(h);
      }
    }
  }
  // Box2D does not accept a ray of zero length; such a line can still have hits from the start
  // point above.
  if (length > 1e-6f) {
    struct Ray final : b2RayCastCallback {
      std::function<Collider2D*(b2Fixture*)> accept;
      std::vector<RaycastHit2D>* hits;
      float length;
      float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (Collider2D* c = accept(f)) {
          RaycastHit2D h;
          h.point = FromB2(point);
          h.normal = FromB2(normal);
          h.fraction = fraction;
          // The fraction runs from 0 to 1 along the line: 0.25 on a line of length 8 is a distance
          // of 2.
          h.distance = fraction * length;
          h.collider = c;
          hits->push_back(h);
        }
        return 1.0f;  // keep going: every hit along the whole line
      }
    } ray;
    ray.accept = accept;
    ray.hits = &hits;
    ray.length = length;
    world_->RayCast(&ray, ToB2(from), ToB2(to));
  }
  // Box2D reports hits in no fixed order along the ray. Hits with the same fraction keep the order
  // in which they were found.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
  int n = 0;
  for (size_t i = 0; i < hits.size() && n < size; ++i) {
    // One hit per collider (a collider of several pieces reports its nearest).
    bool seen = false;
    // The hits are sorted by now, so the first one kept for a collider is its nearest.
    for (int k = 0; k < n && !seen; ++k) seen = results[k].collider == hits[i].collider;
    if (!seen) results[n++] = hits[i];
  }
  return n;
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, uint32_t layerMask) {
  if (!Finite(point)) return nullptr;
  Sync();
  SyncTransformsIn();
  struct Query final : b2QueryCallback {
    b2Vec2 p;
    uint32_t mask;
    Collider2D* found = nullptr;
    // Returning true goes on with the search and false ends it, so the answer is the first match
    // in Box2D's own order, not the topmost or nearest. Triggers count here whatever
    // queriesHitTriggers says.
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = ColliderOf(f);
      if (!c || !f->TestPoint(p)) return true;
      const int layer = c->gameObject()->layer();
      if (layer < 0 || layer >= 32 || !((mask >> layer) & 1u)) return true;
      found = c;
      return false;
    }
  } q;
  q.p = ToB2(point);
  q.mask = layerMask;
  b2AABB box;
  box.lowerBound = q.p - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = q.p + b2Vec2(1e-4f, 1e-4f);
  world_->QueryAABB(&q, box);
  return q.found;
}

}  // namespace hs
