// The engine: owns the scenes, the clock, the random generator and the subsystems (physics,
// rendering, input, audio, animation), and runs one frame at a time in a fixed order:
//
//   1. input            2. Start of new components
//   3. fixed steps: FixedUpdate, physics step, contact callbacks, routines waiting for the step
//   4. Update           5. routines and delayed calls
//   6. LateUpdate, animators and tweens, scene loads and unloads due this frame
//   7. destruction of objects marked for it          8. render
//
// When an engine goes, its systems shut down newest first, are destroyed in the same order, and
// then its scenes go. When the last live engine goes, every piece of process-wide state that
// registered with ResetWhenEnginesEnd (settings, input, screen, tweens, caches, fakes, fallback
// clock and generator) starts over, so the next engine begins from scratch.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Freeze.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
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
  /// Once the engine holds the system (AddSystem), before anything else reaches it.
  virtual void Attached(Engine&) {}
  /// When the engine goes, before any system is destroyed and before the scenes are (systems
  /// shut down newest first).
  virtual void Shutdown(Engine&) {}
};

struct EngineConfig {
  /// Where scenes/, prefabs/, settings/ … live; empty: the game's (GameDataPaths).
  std::string dataDir;
  /// Where the data the build makes lives (audio/*.wav); empty: the game's when `dataDir` is the
  /// game's too, else `dataDir` itself.
  std::string generatedDataDir;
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
  /// Engines alive now. When the last one goes, process-wide state starts over (ProcessState.h).
  static int LiveCount();

  const EngineConfig& config() const { return config_; }
  const std::string& dataDir() const { return config_.dataDir; }
  const std::string& generatedDataDir() const { return config_.generatedDataDir; }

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
  /// The one owner of freezing game time: it runs only while no reason to freeze it holds.
  GameFreeze& freeze() { return freeze_; }
  const GameFreeze& freeze() const { return freeze_; }
  ComponentRegistry& registry() { return Registry(); }

  /// Takes over a subsystem. Systems run in the order they were added; when the engine goes they
  /// shut down and are destroyed in the reverse order, before the scenes.
  template <typename T>
  T& AddSystem(std::unique_ptr<T> system) {
    T& added = *system;
    AdoptSystem(std::unique_ptr<EngineSystem>(std::move(system)));
    return added;
  }
  /// Finds an added system by type. Systems are asked for every frame and change only when one
  /// is added or goes, so the answer is kept per type until then.
  template <typename T>
  T* GetSystem() const {
    const size_t slot = TypeSlot<T>();
    if (slot >= systemCache_.size()) systemCache_.resize(slot + 1);
    SystemCacheEntry& entry = systemCache_[slot];
    if (entry.version != systemsVersion_) {
      entry.found = nullptr;
      for (const auto& s : systems_) {
        if (auto* t = dynamic_cast<T*>(s.get())) {
          entry.found = t;
          break;
        }
      }
      entry.version = systemsVersion_;
    }
    return static_cast<T*>(entry.found);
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
  /// The first active and enabled component of type T, in creation order.
  template <typename T>
  T* FindObjectOfType() const {
    const std::vector<Component*>& list = ActiveComponents<T>();
    return list.empty() ? nullptr : As<T>(list.front());
  }
  /// Every active and enabled component of type T, in creation order.
  template <typename T>
  std::vector<T*> FindObjectsOfType() const {
    const std::vector<Component*>& list = ActiveComponents<T>();
    std::vector<T*> out;
    out.reserve(list.size());
    for (Component* c : list) out.push_back(As<T>(c));
    return out;
  }
  /// The active and enabled components of type T (or of a type derived from it), in creation
  /// order. The engine keeps one list a type, asked for the first time here and then kept as
  /// components are enabled, disabled, created and destroyed, so asking costs what is active,
  /// not a cast over every component. The list changes as the game does: copy it (or use
  /// ForEachActive) to call into game code.
  template <typename T>
  const std::vector<Component*>& ActiveComponents() const {
    return ListOf(TypeSlot<T>(), &IsA<T>, false).members;
  }
  /// Every live component of type T, active or not, in creation order.
  template <typename T>
  const std::vector<Component*>& LiveComponents() const {
    return ListOf(TypeSlot<T>(), &IsA<T>, true).members;
  }
  /// Calls `fn` for each component of type T active and enabled now, in creation order. The ones
  /// made during the walk wait for the next one; those deactivated or destroyed before their turn
  /// are skipped.
  template <typename T, typename Fn>
  void ForEachActive(Fn&& fn) const {
    const std::vector<Component*>& list = ActiveComponents<T>();
    if (list.empty()) return;
    // Walked every frame (the animators): a few fit in place, more take a list of their own.
    constexpr size_t kInPlace = 16;
    std::array<Ref<Component>, kInPlace> inPlace;
    std::vector<Ref<Component>> more;
    const size_t n = list.size();
    if (n <= kInPlace) {
      std::copy(list.begin(), list.end(), inPlace.begin());
    } else {
      more.assign(list.begin(), list.end());
    }
    const Ref<Component>* snapshot = n <= kInPlace ? inPlace.data() : more.data();
    for (size_t i = 0; i < n; ++i) {
      if (Component* c = snapshot[i].get(); c && c->isActiveAndEnabled()) fn(*As<T>(c));
    }
  }
  /// Every live component (active or not), for systems.
  const std::vector<Component*>& allComponents() const { return components_; }

  // --- application ---
  /// Application pause (window minimised or focus lost) and resume: holds or releases the
  /// FocusLost freeze, then OnApplicationPause everywhere.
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
  /// Counts the changes that can change an object's scale in the world: a local scale set to
  /// another value, an object moved to another parent. Equal counts mean every object kept its
  /// world scale in between.
  unsigned long long scaleChanges() const { return scaleChanges_; }
  void NoteScaleChange() { ++scaleChanges_; }
  /// A component's enabled flag or its object's place in the active hierarchy changed: keeps the
  /// lists of active components by type.
  void ComponentActivityChanged(Component* c);
  /// Calls OnDisable/OnDestroy and frees an object tree now (scene unload, end-of-frame destroy).
  void DestroyImmediate(GameObject* object);

 private:
  /// Components of one type (and its derived types), ordered as the engine's list.
  struct TypeList {
    bool (*accepts)(const Component*) = nullptr;
    /// The answer depends only on the component's class (a cast), so it is asked once a class.
    bool byClass = true;
    std::vector<Component*> members;
  };
  /// Whether `c` belongs in the list of `slot`; a cast once per class, a look-up after that.
  /// `answers` is the class's row, found on first need.
  bool Accepts(const TypeList& list, size_t slot, const Component* c, std::vector<signed char>*& answers) const;
  template <typename T>
  static bool IsA(const Component* c) {
    // Every component made is asked about by every list: a final type is one exact type.
    if constexpr (std::is_final_v<T>) {
      return GameObject::Cast<const T>(c) != nullptr;
    } else {
      return dynamic_cast<const T*>(c) != nullptr;
    }
  }
  template <unsigned char Call>
  static bool HasFrameCall(const Component* c) {
    return (c->frameCalls_ & Call) != 0;
  }
  template <typename T>
  static T* As(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) {
      return static_cast<T*>(c);
    } else {
      return dynamic_cast<T*>(c);
    }
  }
  /// A small number of its own for every type that lists are asked for.
  static size_t NextTypeSlot();
  template <typename T>
  static size_t TypeSlot() {
    static const size_t slot = NextTypeSlot();
    return slot;
  }
  TypeList& ListOf(size_t slot, bool (*accepts)(const Component*), bool live, bool byClass = true) const;
  /// Calls `fn` for every started component that is active and enabled when its turn comes, in
  /// creation order, among those that existed when the walk began.
  template <typename Fn>
  void WalkStartedActive(const std::vector<Component*>& list, Fn&& fn);
  /// The active and enabled components whose type has the frame call `call` (a FrameCall) of
  /// its own, in creation order.
  const std::vector<Component*>& ActiveWithFrameCall(unsigned char call) const;
  static void InsertInOrder(std::vector<Component*>& list, Component* c);
  static void EraseFrom(std::vector<Component*>& list, Component* c);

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
  void AdoptSystem(std::unique_ptr<EngineSystem> system);
  /// Calls `fn` for every system in the order they were added, among those there when the walk
  /// began (a hook may add systems).
  template <typename Fn>
  void ForEachSystem(Fn&& fn) {
    for (size_t i = 0, n = systems_.size(); i < n; ++i) fn(*systems_[i]);
  }

  EngineConfig config_;
  TimeState time_;
  GameFreeze freeze_{time_};
  RandomGenerator random_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  /// GetSystem's answers by type slot, each valid while `version` is `systemsVersion_`.
  struct SystemCacheEntry {
    unsigned long long version = 0;
    void* found = nullptr;  // a T* for the slot's T
  };
  mutable std::vector<SystemCacheEntry> systemCache_;
  unsigned long long systemsVersion_ = 1;  // changes whenever a system is added or goes
  std::vector<Component*> components_;
  // By type slot: the active and enabled components, and every live one (built on first use).
  mutable std::vector<std::unique_ptr<TypeList>> activeLists_;
  mutable std::vector<std::unique_ptr<TypeList>> liveLists_;
  unsigned long long activeListChanges_ = 0;  // counts every change of the active lists
  // By class: whether it belongs in each slot's list (-1 not asked yet). A level's load makes
  // hundreds of components, each listed and unlisted as it goes live, against every list.
  mutable std::unordered_map<const std::type_info*, std::vector<signed char>> classAnswers_;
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
  unsigned long long scaleChanges_ = 0;
  double lastWallClock_ = -1.0;  // steady-clock seconds at the last real-clock frame
};

}  // namespace hs
