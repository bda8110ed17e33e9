// The physics system of one engine: the Box2D world, the bookkeeping that keeps bodies,
// colliders and joints in step with their components, contact dispatch and interpolation.
//
// Components never touch Box2D while its world is locked: creation and enabling are applied
// before the next step (Sync), disabling and destruction at once when the world is unlocked and
// queued otherwise. Contacts found during a step are delivered in AfterPhysicsStep.
//
// Drawing between steps: Render writes each moving body's interpolated pose into its transform,
// and PollInput (the start of the next frame) puts the true poses back, so game code always
// reads true poses.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/physics/Physics2D.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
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

  /// Reads the current settings (physics/...); bad entries log one line and keep defaults.
  static PhysicsSettings FromSettings();
};

class PhysicsWorld final : public EngineSystem {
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
  void PollInput(Engine&) override;
  void PhysicsStep(Engine&, float dt) override;
  void AfterPhysicsStep(Engine&) override;
  void Render(Engine&, float alpha) override;
  void Shutdown(Engine&) override;

  /// Puts back the true poses after drawing (PhysicsPoseRestorer and PollInput call it).
  void RestorePoses();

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
  struct Restore {
    Ref<GameObject> object;
    Vec2 localPosition;  // the true pose
    float localRotation;
    Vec2 drawnPosition;  // what drawing was given; anything else means code moved it since
    float drawnRotation;
  };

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
  std::vector<Restore> restores_;
  bool interpolated_ = false;
  bool shutDown_ = false;
};

/// Runs after the renderer (order 950) and puts the true poses back as soon as the frame is drawn,
/// so that nothing outside the frame (tools, tests) ever sees an interpolated pose.
class PhysicsPoseRestorer final : public EngineSystem {
 public:
  void Render(Engine& engine, float) override {
    if (auto* w = engine.GetSystem<PhysicsWorld>()) w->RestorePoses();
  }
};

}  // namespace hs
