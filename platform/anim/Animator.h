// Animator state machines read from data/anim/<controller>.json: parameters (integer, boolean,
// trigger), states that play clips, transitions on parameter conditions (from a state or from any
// state), clips with property tracks on the object or its children and events that call
// registered methods of the components on the animator's object. See docs/animation-format.md.
#pragma once

#include "platform/engine/Component.h"

#include <memory>
#include <string>

namespace hs {

struct AnimatorController;  // parsed controller data (shared between animators)
struct AnimatorRuntime;     // per-animator playback state

class Animator : public Component {
 public:
  static void Reflect(TypeBuilder<Animator>& t);
  Animator();
  ~Animator() override;

  /// Name of the controller file in data/anim/ (without ".json"); scene data.
  std::string controller;
  /// Advance with unscaled time (menus and shutters that run while the game is frozen).
  bool unscaledTime = false;

  /// Starts a state by name from its beginning; an unknown name logs one line.
  void Play(const std::string& state);
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  /// The state playing now ("" when inert).
  const std::string& currentState() const;
  /// Seconds into the current state's clip, and that divided by the clip's length.
  float stateTime() const;
  float normalizedTime() const;
  bool HasState(const std::string& state) const;
  /// False when the controller failed to load (the animator is then inert).
  bool isValid() const;
  /// Advances by `dt` seconds (the animation system calls this every frame).
  void Advance(float dt);
  /// Switches to another controller at run time and restarts it (scene data sets `controller`).
  void SetController(const std::string& name);
  /// The parsed controller, or nullptr when inert.
  const AnimatorController* controllerData() const { return data_.get(); }

  void Awake() override;
  /// Re-enabling starts over: parameters back to their defaults, the default state from its
  /// beginning (so a menu shown again opens the way it did the first time).
  void OnEnable() override;

 private:
  void Restart();
  void Enter(int state);
  bool TakeTransition();
  /// Writes the tracks of the current clip at `t`; false when that stopped the animator.
  bool ApplyPose(const Ref<Component>& self, double t);
  /// Fires events of the current clip passed between t0 and t1; false when one stopped it.
  bool FireEvents(const Ref<Component>& self, double t0, double t1, bool fromStart, unsigned serial);
  bool FireEvent(const Ref<Component>& self, int eventIndex, unsigned serial);
  GameObject* Target(int binding, const std::string& where);
  bool StillRunning(const Ref<Component>& self, unsigned serial) const;
  int Parameter(const std::string& name, int type, const char* kind) const;

  std::shared_ptr<const AnimatorController> data_;
  std::unique_ptr<AnimatorRuntime> rt_;
};

}  // namespace hs
