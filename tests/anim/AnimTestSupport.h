// Helpers for animation tests: an engine over tests/anim/data with the animation system added,
// a component that records the animation events it receives, and a colour component.
#pragma once

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Tintable.h"

#include <string>
#include <vector>

namespace hs::test {

/// What EventProbes heard, in order: "MarkInt 1", "MarkText end", "AfterShow" …
std::vector<std::string>& AnimCalls();
/// The state time of the animator beside the probe at each call, parallel to AnimCalls().
std::vector<float>& AnimCallTimes();

/// Receives animation events: the fixture methods and the end-of-animation calls of the game's
/// controllers (AfterShow, a_Hide, Destroy …), each recorded by name.
class EventProbe : public Component {
 public:
  static void Reflect(TypeBuilder<EventProbe>& t);
  void Note(const std::string& what);
  /// Plays a state on the Animator of the same object (an event that switches the state).
  void PlayAnimatorState(const std::string& state);
};

/// A colour holder standing in for sprites and images.
class TintProbe : public Component, public Tintable {
 public:
  Color color = Color::White();
  int writes = 0;
  Color GetColor() const override { return color; }
  void SetColor(Color c) override {
    color = c;
    ++writes;
  }
};

/// Registers the animation types and the probes (idempotent).
void RegisterAnimTestComponents();

/// The fixture data folder of animation tests.
std::string AnimFixtureData();

/// A headless engine (1/60 s frames by default) over `dataDir` with the animation system.
class AnimWorld {
 public:
  explicit AnimWorld(std::string dataDir = AnimFixtureData(), double frameSeconds = 1.0 / 60.0);
  ~AnimWorld();
  AnimWorld(const AnimWorld&) = delete;
  AnimWorld& operator=(const AnimWorld&) = delete;

  /// A root object with an EventProbe and an Animator playing `controller`.
  Animator* MakeAnimated(const std::string& name, const std::string& controller, bool unscaled = false);
  /// The "ANIM: …" lines logged since the world was made (or since ClearLines).
  std::vector<std::string> Lines() const;
  void ClearLines() { recorder.Clear(); }

  EventRecorder recorder;  // first, so it hears everything the engine logs
  Engine engine;           // with its animation system
};

}  // namespace hs::test
