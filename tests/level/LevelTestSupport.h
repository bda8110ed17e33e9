// Helpers for the level-play tests: a headless engine that runs level scenes alone (no game
// manager, so the levels play stand-alone), and a data folder with the tests' own small scenes.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/storage/PrefStore.h"
#include "platform/engine/DataPaths.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hs::test {

/// The game's own data (prefabs, art, animations, sounds, settings) with the scenes of
/// tests/level/data/scenes in place of the game's; assembled once per run under /tmp.
std::string LevelFixtureData();

/// A headless engine with every system over a throwaway save store. Log lines stay off the test
/// output (they still reach the event log, which `events()` records).
class LevelEngine {
 public:
  /// `frameSeconds` 0.02 gives exactly one physics step a frame.
  explicit LevelEngine(const std::string& dataDir = hs::GameDataPaths().data.string(), double frameSeconds = 0.02);
  ~LevelEngine();
  LevelEngine(const LevelEngine&) = delete;
  LevelEngine& operator=(const LevelEngine&) = delete;

  Engine& engine() { return engine_; }
  /// Loads a scene alone; the load completes at the end of this frame, Start runs on the next.
  bool Load(const std::string& scene);
  void Frames(int n) { engine_.RunFrames(n); }
  /// Runs frames until `seconds` more of game time have passed.
  void Run(double seconds);
  /// Runs frames until an event of `kind` arrives or `seconds` pass; true when it arrived.
  bool RunUntil(std::string_view kind, double seconds);
  double now() const { return engine_.time().time; }

  GameObject* Object(const std::string& nameOrPath) const { return engine_.Find(nameOrPath); }
  template <typename T>
  T* Get(const std::string& name) const {
    GameObject* o = Object(name);
    return o ? o->GetComponent<T>() : nullptr;
  }

  const EventRecorder& events() const { return events_; }
  std::vector<nlohmann::json> Events(std::string_view kind) const { return events_.OfKind(kind); }
  /// How many times the game logged exactly this line.
  int LogCount(std::string_view line) const;

 private:
  MemoryPrefStore store_;
  EventRecorder events_;
  Engine engine_;  // with every system
};

}  // namespace hs::test
