// Runs a level headless and faster than real time with a plan of cuts (which rope, when), for the
// level tool and for tests. Every cut is a swipe through the engine's real input path, as a
// replay plays it: when a planned cut comes due, a short world-space swipe across one of the
// rope's links is made and handed to the replay player, so the swipe test, the first-cut timers
// of flowers and everything else a player's swipe starts run as they do in the game. The swipes
// fed are kept as a replay document, which plays the same run again from a file.
#pragma once

#include "platform/engine/Math.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hs {

class Engine;

struct PlannedCut {
  std::string rope;  ///< the RopeCreator's object name
  double at = 0.0;   ///< game seconds: the swipe crosses the rope at this time
};

/// A cut that happened (from the level's `cut` events).
struct CutRecord {
  std::string rope;
  double at = 0.0;  ///< game seconds
  int link = 0;     ///< index in the rope's chain
};

/// A planned cut whose swipe did not cut exactly its rope.
struct PlanFault {
  std::string rope;
  double at = 0.0;
  std::string what;  ///< "the rope was already cut", "the swipe missed the rope", "the swipe also cut RopeR"
};

struct SimResult {
  bool loaded = false;
  bool win = false;
  bool lose = false;
  double winAt = -1.0;     ///< game seconds of the `win` event
  double decidedAt = -1.0; ///< game seconds of the first `win`, `lose` or `pop` event
  std::string loseReason;  ///< the `lose` event's `reason`, or the popped blob ("pop BlobBoy")
  int flowers = 0;         ///< ordinary flowers collected (counted one second after the win, as the win menu does)
  bool superFlower = false;
  std::vector<std::string> collected;  ///< the flowers collected, by object name, in order
  std::vector<CutRecord> cuts;
  std::vector<PlanFault> faults;  ///< empty when every planned swipe cut exactly its rope
  nlohmann::json replay;          ///< the swipes fed, as a replay document
  double simulated = 0.0;         ///< game seconds simulated
  /// Game seconds from which nothing in the level moved or counted down any more (every body
  /// asleep, no moving platform, no running flower timer, no fading rope) and no input was
  /// pending; negative when that never happened. From then on the level stays as it is.
  double restFrom = -1.0;
  std::vector<std::string> events;  ///< what happened, one line each ("  1.03 win {...}")
  std::string error;

  bool exact() const { return faults.empty(); }
};

struct LevelFacts {
  bool loaded = false;
  std::vector<std::string> ropes;  ///< names of the rope objects, sorted
  int flowers = 0;                 ///< ordinary flowers in the level
  bool superFlower = false;
  std::string error;
};

struct RunOptions {
  /// Seconds to go on after the last planned cut when nothing is decided.
  double settle = 6.0;
  /// Stop at rest (see SimResult::restFrom) instead of waiting out `settle`.
  bool stopAtRest = true;
  /// Go on at least until this game time (for a hook's cuts); the result still tells what the
  /// plan gave by its own end.
  double until = 0.0;
  /// Add a "trace" event with the Boy's centre every tenth of a second (for designing a level).
  bool trace = false;
};

class LevelSim final {
 public:
  /// Seconds a planned swipe takes; it starts half of that before the planned time.
  static constexpr double kSwipeSeconds = 0.1;
  /// Half the length of a planned swipe, world units, centred on the link.
  static constexpr float kSwipeHalfLength = 0.35f;

  /// `fps` sets the virtual clock.
  explicit LevelSim(std::string dataDir, int fps = 60);

  int fps() const { return fps_; }
  const std::string& dataDir() const { return dataDir_; }

  /// What the level holds.
  LevelFacts Inspect(const std::string& level) const;
  /// Called before every frame of an undecided run with the game time the frame will have; it may
  /// add cuts later than every planned one (the search branches runs off this way).
  using FrameHook = std::function<void(double upcoming, std::vector<PlannedCut>* add)>;

  /// Plays the level with the cuts as swipes, until an outcome settles, the level comes to rest,
  /// or `options.settle` seconds pass the last cut.
  SimResult Run(const std::string& level, const std::vector<PlannedCut>& cuts, const RunOptions& options = {},
                const FrameHook& hook = {}) const;
  /// Plays the level with a replay document through the replay file path the game uses
  /// (`--replay`), for `seconds` of game time at most (less when an outcome settles).
  SimResult RunReplay(const std::string& level, const nlohmann::json& replay, double seconds, int fps) const;
  /// Plays `run.replay` at `fps` and tells whether it gives the same outcome as `run`: win or
  /// loss, flowers and super flower, and at the simulation's own frame rate the win within one
  /// frame of the same time.
  bool Reproduces(const std::string& level, const SimResult& run, int fps) const;

 private:
  std::string dataDir_;
  int fps_;
};

/// A level given by name (a scene of dataDir) or by file. A file outside dataDir/scenes is staged
/// in a data folder of links under /tmp (the game's prefabs, art and settings, and the file as its
/// only scene) that lives as long as this object.
class StagedLevel final {
 public:
  StagedLevel(const std::string& dataDir, const std::string& nameOrFile);
  ~StagedLevel();
  StagedLevel(const StagedLevel&) = delete;
  StagedLevel& operator=(const StagedLevel&) = delete;

  /// Empty when the level can be loaded; otherwise why not ("no such file").
  const std::string& error() const { return error_; }
  const std::string& dataDir() const { return dataDir_; }
  const std::string& level() const { return level_; }
  /// One of the game's own scenes (a shipped level).
  bool shipped() const { return shipped_; }
  /// The path the engine reads the file by, when it was staged.
  const std::string& stagedFile() const { return stagedFile_; }

 private:
  std::string dataDir_, level_, error_, stagedFile_, root_;
  bool shipped_ = false;
};

/// The same outcome: win or loss, flowers and super flower.
bool SameOutcome(const SimResult& a, const SimResult& b);

}  // namespace hs
