// Helpers for physics tests: a headless engine over tests/physics/data with a real physics world,
// and small builders for bodies, colliders and ropes made the way the level code makes them.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/physics/PhysicsWorld.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace hs {
class Rigidbody2D;
class SoftBody;
}  // namespace hs

namespace hs::test {

/// The physics fixture data folder (scenes/, prefabs/, settings/).
std::string PhysicsData();
/// A headless engine at 60 frames a second over the physics fixture data.
EngineConfig PhysicsConfig();

/// An engine with its physics world.
class PhysicsFixture {
 public:
  PhysicsFixture();
  /// `physics` is merged over the shipped physics settings before the world is made.
  explicit PhysicsFixture(EngineConfig config, const nlohmann::json& physics = nlohmann::json::object());
  virtual ~PhysicsFixture();

  Engine& engine() { return *engine_; }
  PhysicsWorld& world() { return *world_; }

  /// An object with a Rigidbody2D of `type` ("Dynamic", "Kinematic", "Static") at `position`.
  GameObject* Body(const std::string& name, Vec2 position, int type = 0, float mass = 1.0f);
  /// Adds a box or circle collider to an object.
  void Box(GameObject* o, Vec2 size, bool trigger = false);
  void Circle(GameObject* o, float radius, bool trigger = false);
  /// A static box (no body).
  GameObject* StaticBox(const std::string& name, Vec2 position, Vec2 size);
  /// Loads a fixture scene now; false when it failed.
  bool Load(const std::string& scene);

 private:
  std::unique_ptr<Engine> engine_;
  PhysicsWorld* world_ = nullptr;  // owned by the engine
};

/// A rope built like the level's rope code does it: links from the "RopeLink" prefab at even
/// fractions from the hook toward the weight, each hinged to the previous body, automatic
/// connected anchors switched off at the end, and the weight hinged 0.6 below the last link.
struct Rope {
  GameObject* hook = nullptr;
  std::vector<GameObject*> links;
  float spacing = 0.0f;
  /// Rest length from the hook to the weight's anchor: links − 1 spacings plus the 0.6 drop.
  float length = 0.0f;
};
Rope BuildRope(Engine& engine, GameObject* hook, GameObject* weight, int links,
               const std::string& prefab = "RopeLink");

/// Area of a polygon.
float PolygonArea(const std::vector<Vec2>& points);

}  // namespace hs::test
