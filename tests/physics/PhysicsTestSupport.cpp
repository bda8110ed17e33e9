/*
 * Sets up the engine and physics world that the physics tests run on, and supplies short builders
 * for bodies, shapes and ropes. A fixture silences stderr logging, creates the engine, merges the
 * settings and only then adds the world, which the engine owns; teardown runs the other way round.
 * The builders return plain pointers to objects created by that engine, so they must not be used
 * after the fixture is gone.
 */
#include "tests/physics/PhysicsTestSupport.h"

#include "platform/PlatformRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SoftBody.h"
#include "platform/engine/DataPaths.h"

#include <cmath>
#include <fstream>

namespace hs::test {

std::string PhysicsData() { return std::string(HS_TEST_FIXTURES) + "/physics/data"; }

EngineConfig PhysicsConfig() {
  RegisterPhysicsComponents();
  RegisterInputComponents();
  EngineConfig c;
  c.dataDir = PhysicsData();
  // Fixed frames of 1/60 s let tests convert between frames and simulated time: three frames are
  // 0.05 s.
  c.virtualFrameSeconds = 1.0 / 60.0;
  return c;
}

PhysicsFixture::PhysicsFixture() : PhysicsFixture(PhysicsConfig()) {}

PhysicsFixture::PhysicsFixture(EngineConfig config, const nlohmann::json& physics) {
  SetLogToStderr(false);
  engine_ = std::make_unique<Engine>(std::move(config));
  // The shipped physics settings (layers, iterations, step) are what the tests check.
  std::ifstream in(hs::GameDataPaths().data.string() + "/settings/physics.json");
  // Merged before the world is created, so the settings are in place when it starts. A missing or
  // empty file makes the parse throw, which fails the test at setup.
  Settings::Merge({{"physics", nlohmann::json::parse(in)}});
  // Merged second, so values passed by a test override the shipped ones.
  if (!physics.empty()) Settings::Merge({{"physics", physics}});
  world_ = &engine_->AddSystem(std::make_unique<PhysicsWorld>(*engine_));
}

PhysicsFixture::~PhysicsFixture() {
  // The pointer refers into the engine and is cleared before the engine goes. Logging returns
  // last, so anything logged during teardown stays off stderr.
  world_ = nullptr;
  engine_.reset();
  SetLogToStderr(true);
}

GameObject* PhysicsFixture::Body(const std::string& name, Vec2 position, int type, float mass) {
  GameObject* o = engine_->CreateObject(name);
  o->SetPosition(position);
  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->SetBodyType(static_cast<RigidbodyType2D>(type));
  rb->SetMass(mass);
  return o;
}

void PhysicsFixture::Box(GameObject* o, Vec2 size, bool trigger) {
  auto* c = o->AddComponent<BoxCollider2D>();
  c->SetSize(size);
  c->SetIsTrigger(trigger);
}

void PhysicsFixture::Circle(GameObject* o, float radius, bool trigger) {
  auto* c = o->AddComponent<CircleCollider2D>();
  c->SetRadius(radius);
  c->SetIsTrigger(trigger);
}

// Gets no Rigidbody2D; a collider without a body is what makes it static.
GameObject* PhysicsFixture::StaticBox(const std::string& name, Vec2 position, Vec2 size) {
  GameObject* o = engine_->CreateObject(name);
  o->SetPosition(position);
  Box(o, size);
  return o;
}

bool PhysicsFixture::Load(const std::string& scene) { return engine_->scenes().LoadSceneNow(scene); }

// Places the links evenly from the hook toward the weight and hinges each to the one before, then
// the weight to the last. The hook needs a Rigidbody2D, the prefab a HingeJoint2D, and links must
// be at least 1. With 10 links over 5.5 units the spacing is 0.55, the last link sits 4.95 down,
// and the length is 4.95 + 0.6 = 5.55.
Rope BuildRope(Engine& engine, GameObject* hook, GameObject* weight, int links, const std::string& prefab) {
  Rope rope;
  rope.hook = hook;
  const Vec2 a = hook->position(), b = weight->position();
  GameObject* previous = hook;
  std::vector<GameObject*> chain{hook};
  for (int i = 0; i < links; ++i) {
    const Vec2 p = Vec2::Lerp(a, b, (1.0f / static_cast<float>(links)) * static_cast<float>(i));
    GameObject* link = engine.InstantiatePrefab(prefab, p, 0.0f, nullptr);
    link->SetName(Cat("Link", i + 1));
    link->GetComponent<HingeJoint2D>()->SetConnectedBody(previous->GetComponent<Rigidbody2D>());
    rope.links.push_back(link);
    chain.push_back(link);
    previous = link;
  }
  // Runs after every link is placed and connected, so each anchor freezes at the built spacing.
  // The hook is included in case it carries a hinge of its own.
  for (GameObject* o : chain) {
    if (auto* h = o->GetComponent<HingeJoint2D>()) h->SetAutoConfigureConnectedAnchor(false);
  }
  auto* hinge = weight->AddComponent<HingeJoint2D>();
  // Switched off before the anchors are set, so the explicit connected anchor below is not
  // replaced by a computed one.
  hinge->SetAutoConfigureConnectedAnchor(false);
  hinge->SetConnectedBody(previous->GetComponent<Rigidbody2D>());
  hinge->SetAnchor({0.0f, 0.0f});
  hinge->SetConnectedAnchor({0.0f, -0.6f});
  rope.spacing = Vec2::Distance(a, b) / static_cast<float>(links);
  rope.length = rope.spacing * static_cast<float>(links - 1) + 0.6f;
  return rope;
}

// Shoelace formula: a unit square sums to 2 and gives 1. The absolute value makes the winding
// direction irrelevant, and an empty list gives 0.
float PolygonArea(const std::vector<Vec2>& p) {
  double a = 0.0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    a += static_cast<double>(p[i].x) * p[(i + 1) % n].y - static_cast<double>(p[(i + 1) % n].x) * p[i].y;
  }
  return static_cast<float>(std::fabs(a) * 0.5);
}

}  // namespace hs::test
