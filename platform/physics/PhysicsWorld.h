// The physics system of one engine: the Box2D world, the bookkeeping that keeps bodies,
// colliders and joints in step with their components, contact dispatch and interpolation.
//
// Components never touch Box2D while its world is locked: creation and enabling are applied
// before the next step (Sync), disabling and destruction at once when the world is unlocked and
// queued otherwise. Contacts found during a step are delivered in AfterPhysicsStep.
//
// Drawing between steps: Render works out how far each moving body is drawn from its true pose
// (part of the way from the previous step's pose to the current one) and drawing asks for it
// through DrawPoses. Transforms always hold true poses.
#pragma once

#include "platform/engine/DrawPoses.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics2D.h"

#include <array>
#include <map>
#include <utility>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class b2Body;
class b2Fixture;
class b2Joint;
class b2World;

namespace hs {

class Collider2D;
class Joint2D;
class Rigidbody2D;
class SoftBody;

/// World settings, from the "physics" settings section.
struct PhysicsSettings {
  Vec2 gravity{0.0f, -9.81f};
  int velocityIterations = 8;
  int positionIterations = 3;
  float fixedTimestep = 0.02f;
  bool queriesHitTriggers = true;
  bool queriesStartInColliders = true;
  bool interpolate = true;
  /// Bit b of entry a: layers a and b collide.
  std::array<uint32_t, 32> collides{};
  /// Solver iterations (velocity, position) for the steps while a scene of that name is loaded:
  /// levels whose ropes hold with fewer iterations than the hardest ones need.
  std::map<std::string, std::pair<int, int>> sceneIterations;

  /// Reads the current settings (physics/...); bad entries log one line and keep defaults.
  static PhysicsSettings FromSettings();
};

class PhysicsWorld final : public EngineSystem, public DrawPoses {
 public:
  explicit PhysicsWorld(Engine& engine);
  PhysicsWorld(Engine& engine, const PhysicsSettings& settings);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The world of the current engine, or nullptr.
  static PhysicsWorld* Current();

  Engine& engine() const { return engine_; }
  const PhysicsSettings& settings() const { return settings_; }
  /// The solver iterations (velocity, position) of the next step: a loaded scene's own
  /// (physics/sceneIterations; the most of each when several are loaded), else the world's.
  std::pair<int, int> StepIterations() const;
  Vec2 gravity() const;
  void SetGravity(Vec2 gravity);
  bool LayersCollide(int a, int b) const;
  void SetLayersCollide(int a, int b, bool collide);

  int Linecast(Vec2 from, Vec2 to, uint32_t layerMask, RaycastHit2D* results, int size);
  Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask);

  /// Applies pending creations and transform moves (done before every step and query).
  void Sync();
  /// Box2D's world (for the physics layer and its benchmarks).
  b2World& b2world() { return *world_; }
  /// Number of live Box2D bodies (tests).
  int bodyCount() const;
  int jointCount() const;

  // EngineSystem.
  /// Components that became active before the world existed join it now.
  void Attached(Engine&) override;
  void PollInput(Engine&) override;
  void PhysicsStep(Engine&, float dt) override;
  void AfterPhysicsStep(Engine&) override;
  /// Works out the drawn poses of this frame (`alpha`: how far between the last step and the next).
  void Render(Engine&, float alpha) override;
  void Shutdown(Engine&) override;

  // DrawPoses.
  Vec2 DrawnPoint(const GameObject& object, Vec2 local) const override;
  float DrawnRotation(const GameObject& object) const override;

  // --- used by the components ---
  void Add(Rigidbody2D* rb);
  void Remove(Rigidbody2D* rb);
  void Add(Collider2D* c);
  void Remove(Collider2D* c);
  void Add(Joint2D* j);
  void Remove(Joint2D* j);
  void Add(SoftBody* s);
  void Remove(SoftBody* s);
  void MarkDirty(Rigidbody2D* rb);
  void MarkDirty(Collider2D* c);
  void MarkDirty(Joint2D* j);
  void MarkJointsDirty(SoftBody* s);
  /// Disables or destroys now when Box2D allows it, else queues the change.
  void DisableBody(Rigidbody2D* rb);
  void DestroyBody(Rigidbody2D* rb);
  void DestroyFixtures(Collider2D* c);
  void DestroyJoint(Joint2D* j);
  void DestroyJoints(SoftBody* s);
  /// Teleport bookkeeping after code moved a body.
  void NoteTeleport(Rigidbody2D* rb);
  /// The body has a MovePosition or MoveRotation for the next step.
  void QueueMove(Rigidbody2D* rb);
  /// Refuses a component's data with one log line naming the file and the object.
  static void Refuse(const Component& c, const std::string& why);
  /// The data file an object was made from, or "(created at run time)".
  static std::string FileOf(const GameObject& o);

 private:
  class Listener;
  friend class Listener;

  struct ContactEvent {
    Ref<Collider2D> a, b;
    bool begin = true;
    bool trigger = false;
    bool cancelled = false;  // an end taken back: the pair touched again right after a rebuild
    Vec2 point, normal, relativeVelocity;  // normal from a toward b; velocity b minus a
  };
  // An object drawn away from its true pose: the local pose it is drawn at, and the true local
  // pose it had when that was worked out (moved by code since: drawn where it is).
  struct Drawn {
    Ref<GameObject> object;
    Vec2 trueLocalPosition;
    float trueLocalRotation = 0.0f;
    Vec2 localPosition;
    float localRotation = 0.0f;
  };
  // The transform arithmetic of GameObject, with drawn local poses standing in for true ones.
  /// Works out this frame's drawn poses if Render noted them and nobody asked yet.
  void WorkOutPoses() const;
  void WorkOutPosesNow(float alpha);
  const Drawn* DrawnOf(const GameObject& o) const;
  bool DrawnAbove(const GameObject& o) const;
  Vec2 DrawnLocalPosition(const GameObject& o) const;
  float DrawnLocalRotation(const GameObject& o) const;
  Vec2 DrawnPosition(const GameObject& o) const;
  Vec2 DrawnInverseTransformPoint(const GameObject& o, Vec2 world) const;
  void DrawAt(GameObject& o, Vec2 position, const float* rotation);

  void Init();
  void AttachExisting();
  void ApplyBody(Rigidbody2D* rb);
  void ApplyCollider(Collider2D* c);
  void ApplyJoint(Joint2D* j);
  void UpdateMass(Rigidbody2D* rb);
  void SyncTransformsIn();
  void WriteTransformsOut();
  void Deliver(const ContactEvent& e, bool sideA);
  void ResolveQueued();
  template <typename T>
  static void AddTo(std::vector<T*>& list, T* item);
  template <typename T>
  static void RemoveFrom(std::vector<T*>& list, T* item);

  Engine& engine_;
  PhysicsSettings settings_;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  b2Body* ground_ = nullptr;

  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  std::vector<Joint2D*> joints_;
  std::vector<SoftBody*> softBodies_;

  std::vector<Ref<Rigidbody2D>> dirtyBodies_;
  std::vector<Ref<Collider2D>> dirtyColliders_;
  std::vector<Ref<Joint2D>> dirtyJoints_;
  std::vector<Ref<Joint2D>> waitingJoints_;  // their bodies do not exist yet
  std::vector<Ref<SoftBody>> dirtySoftBodies_;
  std::vector<Rigidbody2D*> massDirty_;
  std::vector<Rigidbody2D*> moved_;  // bodies with a MovePosition/MoveRotation this step
  // Box2D objects whose destruction had to wait for the world to unlock.
  std::vector<b2Body*> bodiesToDestroy_;
  std::vector<b2Fixture*> fixturesToDestroy_;
  std::vector<b2Joint*> jointsToDestroy_;

  std::vector<ContactEvent> events_;
  std::vector<Ref<Component>> receivers_;
  // Objects drawn away from their true pose this frame: moving bodies and soft bodies' owners.
  mutable std::unordered_map<const GameObject*, Drawn> drawn_;
  // This frame's Render: how far between the steps, and the frames of this and the last Render.
  float renderAlpha_ = 1.0f;
  long long renderFrame_ = -1;
  long long previousRenderFrame_ = -1;
  mutable bool posesPending_ = false;  // poses noted by Render but not worked out yet
  // Counts what can change a shape's scale check: colliders added, removed, marked, built or
  // emptied. With the engine's scale changes it tells when the last check still holds.
  unsigned long long colliderChanges_ = 0;
  unsigned long long checkedScales_ = 0;
  unsigned long long checkedColliders_ = 0;
  bool shapesAtScale_ = false;  // the last check marked no collider
  // The solver iterations for the scenes (by id, in load order) that were loaded when last asked.
  mutable std::vector<int> iterationScenes_;
  mutable std::pair<int, int> iterations_{0, 0};
  mutable bool iterationsKnown_ = false;
  bool shutDown_ = false;
};

}  // namespace hs
