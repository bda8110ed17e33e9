// The engine: owns the scenes, the clock, the random generator and the subsystems (physics,
// rendering, input, audio, animation), and runs one frame at a time in a fixed order:
//
//   1. input            2. Start of new components
//   3. fixed steps: FixedUpdate, physics step, contact callbacks, routines waiting for the step
//   4. Update           5. routines and delayed calls
//   6. LateUpdate, animators and tweens, scene loads and unloads due this frame
//   7. destruction of objects marked for it          8. render
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hs {

class ComponentRegistry;
/// The registry of every component type (platform/engine/Registry.h).
ComponentRegistry& Registry();

/// A subsystem the engine drives at the frame's fixed points. Every hook is optional.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Stage 1: gather input for this frame.
  virtual void PollInput(Engine&) {}
  /// Stage 3, after every FixedUpdate of the step: advance the simulation by `dt` seconds.
  virtual void PhysicsStep(Engine&, float /*dt*/) {}
  /// Stage 3, after the step: deliver what the step found (contacts, triggers).
  virtual void AfterPhysicsStep(Engine&) {}
  /// Stage 6, after LateUpdate: animators, tweens and other per-frame advancement.
  virtual void LateFrame(Engine&) {}
  /// Stage 8: draw. `alpha` is how far the clock is between the last physics step and the next.
  virtual void Render(Engine&, float /*alpha*/) {}
  /// Called when the engine shuts down, before scenes are destroyed.
  virtual void Shutdown(Engine&) {}
};

struct EngineConfig {
  std::string dataDir = HS_DATA_DIR;  ///< where scenes/, prefabs/, settings/ … live
  /// Seconds per frame of the virtual clock (headless); 0 uses the real clock.
  double virtualFrameSeconds = 1.0 / 60.0;
  uint64_t seed = 1;
  /// Read data/settings (and the override file) when the engine is created.
  bool loadSettings = true;
  std::string settingsFile;

  // How the program runs; subsystems read these when they are created.
  bool headless = true;           ///< no window: the headless renderer (or none) and null audio
  bool drawNothing = false;       ///< tests: a renderer that draws nothing
  int windowWidth = 540;          ///< window or headless picture size in pixels
  int windowHeight = 960;
  bool fullscreen = false;
  std::string screenshotFile;     ///< headless: write the frame at screenshotAt (or the last) here
  double screenshotAt = -1.0;     ///< game seconds; negative means the last frame
  std::string replayFile;         ///< timed inputs to play (see docs/replay-format.md)
};

class Engine final {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine of this process (the most recently created one still alive).
  static Engine* Current();

  const EngineConfig& config() const { return config_; }
  const std::string& dataDir() const { return config_.dataDir; }

  /// Runs one frame.
  void Tick();
  /// Runs `frames` frames.
  void RunFrames(int frames);
  /// Runs frames until `seconds` of unscaled time have passed.
  void RunSeconds(double seconds);

  SceneManager& scenes() { return *scenes_; }
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  RandomGenerator& random() { return random_; }
  ComponentRegistry& registry() { return Registry(); }

  /// Adds a subsystem (not owned); systems run in the order they were added.
  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);
  /// Finds an added system by type.
  template <typename T>
  T* GetSystem() const {
    for (auto* s : systems_) {
      if (auto* t = dynamic_cast<T*>(s)) return t;
    }
    return nullptr;
  }

  // --- objects ---
  /// Creates an empty active object as a root of `scene` (default: the active scene).
  GameObject* CreateObject(const std::string& name, Scene* scene = nullptr);
  /// Creates an object under `parent` (which decides its scene).
  GameObject* CreateChild(const std::string& name, GameObject* parent);
  /// Creates objects from a template at a world position; nullptr (and one log line) on failure.
  GameObject* Instantiate(const Template& t, Vec2 position, float rotation = 0.0f, GameObject* parent = nullptr);
  /// Creates a prefab instance by name.
  GameObject* InstantiatePrefab(const std::string& prefab, Vec2 position, float rotation = 0.0f,
                                GameObject* parent = nullptr);
  /// Clones an object from the data it was created from.
  GameObject* Instantiate(GameObject* original, Vec2 position, float rotation = 0.0f, GameObject* parent = nullptr);
  /// Marks an object (with its children) for destruction at the end of the frame, or after
  /// `delay` seconds of scaled time.
  void Destroy(GameObject* object, float delay = 0.0f);
  /// Removes one component at the end of the frame.
  void Destroy(Component* component);

  // --- lookups over active objects of all loaded scenes ---
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  /// By name, or by path from a root ("Canvas/WinMenu").
  GameObject* Find(std::string_view nameOrPath) const;
  template <typename T>
  T* FindObjectOfType() const {
    for (Component* c : components_) {
      if (!c || !c->isActiveAndEnabled()) continue;
      if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (Component* c : components_) {
      if (!c || !c->isActiveAndEnabled()) continue;
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
  }
  /// Every live component (active or not), for systems.
  const std::vector<Component*>& allComponents() const { return components_; }

  // --- application ---
  /// Application pause (window minimised or focus lost) and resume: OnApplicationPause everywhere.
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return paused_; }
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  /// Called at the end of every frame, on pause and at shutdown (the preference store commits here).
  void AddCommitHook(std::function<void()> hook) { commitHooks_.push_back(std::move(hook)); }
  void RunCommitHooks();

  // --- internals used by objects, components and routines ---
  void OnComponentAttached(Component* c);
  /// Queues Start for a component that is active and enabled and has not started.
  void QueueStart(Component* c);
  RoutineId StartRoutine(Component* owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutinesOf(const Component* owner);
  void AddDelayedCall(Component* owner, std::string key, double delay, double repeat, std::function<void()> fn);
  void CancelDelayedCalls(const Component* owner, const std::string* key);
  bool HasDelayedCall(const Component* owner, const std::string& key) const;
  void SetRoutineWait(std::coroutine_handle<> leaf, int kind, double seconds, std::function<bool()> condition);
  /// Condition waits (Routine.h): the running routine keeps each condition under a ticket until
  /// it suspends on it, so nothing is shared between waits or routines.
  unsigned long long HoldCondition(std::function<bool()> condition);
  bool HeldConditionHolds(unsigned long long ticket) const;
  void WaitForHeldCondition(std::coroutine_handle<> leaf, unsigned long long ticket);
  void DropHeldCondition(unsigned long long ticket);
  void ComponentWillDie(Component* c);
  /// Calls OnDisable/OnDestroy and frees an object tree now (scene unload, end-of-frame destroy).
  void DestroyImmediate(GameObject* object);

 private:
  struct RoutineSlot;
  struct DelayedCall;
  void RunStarts();
  void RunFixedSteps();
  void ResumeRoutines(int stage);
  void RunDelayedCalls();
  void ProcessDestroyQueue();
  void CompactComponents();
  void ResumeSlot(RoutineSlot* slot);
  void PruneRoutines();

  EngineConfig config_;
  TimeState time_;
  RandomGenerator random_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<EngineSystem*> systems_;
  std::vector<Component*> components_;
  std::vector<Ref<Component>> startQueue_;
  std::vector<std::unique_ptr<RoutineSlot>> routines_;
  RoutineSlot* runningRoutine_ = nullptr;
  RoutineId nextRoutineId_ = 1;
  std::vector<std::unique_ptr<DelayedCall>> delayedCalls_;
  struct TimedDestroy {
    Ref<GameObject> object;
    double at;
  };
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<std::function<void()>> commitHooks_;
  long long fixedStepCount_ = 0;
  bool paused_ = false;
  bool quitRequested_ = false;
  bool componentsDirty_ = false;
  Engine* previous_ = nullptr;
};

}  // namespace hs
