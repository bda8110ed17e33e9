// What our physics layer costs on top of Box2D: one physics step of a reference level (two soft
// bodies, six ropes of ten links, a few static colliders) through our components and world, against
// the same bodies, shapes, filters and joints built directly in Box2D and stepped with the same
// settings. Both worlds start from the same swinging state and never sleep, so every step does the
// full work. The combined benchmark reports both times per step and their ratio.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "platform/PlatformRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SoftBody.h"

namespace hs {
namespace {

constexpr float kStep = 0.02f;

// The reference level, made through our components the way scenes and the rope code make it.
class OurLevel {
 public:
  OurLevel() {
    RegisterPhysicsComponents();
    SetLogToStderr(false);
    EngineConfig c;  // the shipped data and settings
    engine_ = std::make_unique<Engine>(c);
    world_ = &engine_->AddSystem(std::make_unique<PhysicsWorld>(*engine_));
    world_->b2world().SetAllowSleeping(false);
    Static("Floor", {0, -6}, [](GameObject* o) { o->AddComponent<BoxCollider2D>()->SetSize({12, 1}); });
    Static("WallLeft", {-6, 0}, [](GameObject* o) { o->AddComponent<BoxCollider2D>()->SetSize({0.5f, 12}); });
    Static("WallRight", {6, 0}, [](GameObject* o) { o->AddComponent<BoxCollider2D>()->SetSize({0.5f, 12}); });
    Static("Platform", {0, -3}, [](GameObject* o) {
      o->AddComponent<PolygonCollider2D>()->SetPoints({{-1, 0}, {1, 0}, {1.3f, 0.3f}, {-1.3f, 0.3f}});
    });
    Static("Spikes", {3, -5.4f}, [](GameObject* o) {
      o->AddComponent<EdgeCollider2D>()->SetPoints({{-1, 0}, {-0.5f, 0.3f}, {0, 0}, {0.5f, 0.3f}, {1, 0}});
    });
    for (float side : {-2.5f, 2.5f}) {
      GameObject* blob = engine_->CreateObject(side < 0 ? "BlobBoy" : "BlobGirl");
      blob->SetLayer(Layers::NameToLayer("Blob"));
      blob->SetPosition({side, 0.5f});
      blob->AddComponent<SoftBody>();
      for (float dx : {-1.2f, 0.0f, 1.2f}) Rope({side + dx, 5.7f}, blob);
      blob->GetComponent<SoftBody>()->SetVelocity({side < 0 ? 4.0f : -3.0f, 0.0f});
    }
    for (int i = 0; i < 25; ++i) Step();  // half a second: everything built and swinging
  }
  ~OurLevel() {
    world_ = nullptr;
    engine_.reset();
    SetLogToStderr(true);
  }

  void Step() {
    world_->PhysicsStep(*engine_, kStep);
    world_->AfterPhysicsStep(*engine_);
  }
  PhysicsWorld& world() { return *world_; }

 private:
  template <typename F>
  void Static(const char* name, Vec2 at, F add) {
    GameObject* o = engine_->CreateObject(name);
    o->SetPosition(at);
    add(o);
  }
  // Ten links from the hook toward the blob, hinged in a chain, the blob hinged below the last.
  void Rope(Vec2 hookAt, GameObject* blob) {
    GameObject* hook = engine_->CreateObject("Hook");
    hook->SetPosition(hookAt);
    hook->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    GameObject* rope = engine_->CreateObject("Rope");
    Rigidbody2D* previous = hook->GetComponent<Rigidbody2D>();
    std::vector<HingeJoint2D*> hinges;
    const Vec2 to = blob->position();
    constexpr int kLinks = 10;
    for (int i = 0; i < kLinks; ++i) {
      GameObject* link = engine_->CreateChild("Link", rope);
      link->SetTag("Link");
      link->SetLayer(Layers::NameToLayer("Link"));
      link->SetPosition(Vec2::Lerp(hookAt, to, static_cast<float>(i) / kLinks));
      auto* rb = link->AddComponent<Rigidbody2D>();
      rb->SetMass(0.2f);
      rb->SetAngularDamping(0.5f);
      link->AddComponent<BoxCollider2D>()->SetSize({0.12f, 0.4f});
      auto* hinge = link->AddComponent<HingeJoint2D>();
      hinge->SetConnectedBody(previous);
      hinges.push_back(hinge);
      previous = rb;
    }
    for (auto* h : hinges) h->SetAutoConfigureConnectedAnchor(false);
    auto* weight = blob->AddComponent<HingeJoint2D>();
    weight->SetAutoConfigureConnectedAnchor(false);
    weight->SetConnectedBody(previous);
    weight->SetConnectedAnchor({0.0f, -0.6f});
  }

  std::unique_ptr<Engine> engine_;
  PhysicsWorld* world_ = nullptr;  // the engine owns it
};

// The same world built straight in Box2D: every body, shape and joint copied, our layer matrix
// and soft-body grouping expressed as Box2D's own filter bits.
class RawLevel {
 public:
  explicit RawLevel(PhysicsWorld& ours) : world_(ours.b2world().GetGravity()) {
    world_.SetAllowSleeping(false);
    velocityIterations_ = ours.StepIterations().first;
    positionIterations_ = ours.StepIterations().second;
    std::map<const b2Body*, b2Body*> map;
    std::map<const SoftBody*, int16> groups;
    for (b2Body* b = ours.b2world().GetBodyList(); b; b = b->GetNext()) {
      b2BodyDef d;
      d.type = b->GetType();
      d.position = b->GetPosition();
      d.angle = b->GetAngle();
      d.linearVelocity = b->GetLinearVelocity();
      d.angularVelocity = b->GetAngularVelocity();
      d.linearDamping = b->GetLinearDamping();
      d.angularDamping = b->GetAngularDamping();
      d.gravityScale = b->GetGravityScale();
      d.fixedRotation = b->IsFixedRotation();
      d.bullet = b->IsBullet();
      d.allowSleep = false;
      b2Body* copy = world_.CreateBody(&d);
      map[b] = copy;
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
        b2FixtureDef fd;
        fd.shape = f->GetShape();
        fd.friction = f->GetFriction();
        fd.restitution = f->GetRestitution();
        fd.density = f->GetDensity();
        fd.isSensor = f->IsSensor();
        if (c) {
          const int layer = c->gameObject()->layer();
          fd.filter.categoryBits = static_cast<uint16>(1u << layer);
          uint16 mask = 0;
          for (int other = 0; other < 16; ++other)
            mask |= ours.LayersCollide(layer, other) ? (1u << other) : 0;
          fd.filter.maskBits = mask;
          if (const SoftBody* s = c->softBody()) {
            auto it = groups.find(s);
            if (it == groups.end()) it = groups.emplace(s, static_cast<int16>(-1 - groups.size())).first;
            fd.filter.groupIndex = it->second;
          }
        }
        copy->CreateFixture(&fd);
      }
      b2MassData md;
      b->GetMassData(&md);
      if (d.type == b2_dynamicBody) copy->SetMassData(&md);
    }
    for (b2Joint* j = ours.b2world().GetJointList(); j; j = j->GetNext()) {
      if (j->GetType() == e_revoluteJoint) {
        auto* r = static_cast<b2RevoluteJoint*>(j);
        b2RevoluteJointDef d;
        d.bodyA = map[r->GetBodyA()];
        d.bodyB = map[r->GetBodyB()];
        d.localAnchorA = r->GetLocalAnchorA();
        d.localAnchorB = r->GetLocalAnchorB();
        d.referenceAngle = r->GetReferenceAngle();
        d.enableLimit = r->IsLimitEnabled();
        d.lowerAngle = r->GetLowerLimit();
        d.upperAngle = r->GetUpperLimit();
        d.collideConnected = r->GetCollideConnected();
        world_.CreateJoint(&d);
      } else if (j->GetType() == e_distanceJoint) {
        auto* r = static_cast<b2DistanceJoint*>(j);
        b2DistanceJointDef d;
        d.bodyA = map[r->GetBodyA()];
        d.bodyB = map[r->GetBodyB()];
        d.localAnchorA = r->GetLocalAnchorA();
        d.localAnchorB = r->GetLocalAnchorB();
        d.length = r->GetLength();
        d.minLength = r->GetMinLength();
        d.maxLength = r->GetMaxLength();
        d.stiffness = r->GetStiffness();
        d.damping = r->GetDamping();
        d.collideConnected = r->GetCollideConnected();
        world_.CreateJoint(&d);
      }
    }
  }
  void Step() { world_.Step(kStep, velocityIterations_, positionIterations_); }
  int bodies() const { return world_.GetBodyCount(); }
  int joints() const { return world_.GetJointCount(); }

 private:
  b2World world_;
  int velocityIterations_ = 8;
  int positionIterations_ = 3;
};

void BM_PhysicsStep_Ours(benchmark::State& state) {
  OurLevel level;
  for (auto _ : state) level.Step();
}
BENCHMARK(BM_PhysicsStep_Ours)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_RawBox2D(benchmark::State& state) {
  OurLevel level;
  RawLevel raw(level.world());
  for (auto _ : state) raw.Step();
}
BENCHMARK(BM_PhysicsStep_RawBox2D)->Unit(benchmark::kMicrosecond);

// Both in one run, step for step from the same state: the figure the layer is held to.
void BM_PhysicsStep_OursVsRaw(benchmark::State& state) {
  OurLevel level;
  RawLevel raw(level.world());
  using Clock = std::chrono::steady_clock;
  double ours = 0.0, box2d = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    level.Step();
    const auto t1 = Clock::now();
    raw.Step();
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double, std::micro>(t1 - t0).count();
    box2d += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_us"] = ours / n;
  state.counters["box2d_us"] = box2d / n;
  state.counters["ratio"] = box2d > 0.0 ? ours / box2d : 0.0;
  state.counters["bodies"] = raw.bodies();
  state.counters["joints"] = raw.joints();
}
BENCHMARK(BM_PhysicsStep_OursVsRaw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace hs
