// Runs a level headless and faster than real time with a plan of cuts (which rope, when), for the
// level tool's solver and for tests. Cuts go through the rope's own Chain::Cut, as a swipe would.
#pragma once

#include "platform/engine/Math.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace hs {

class Engine;

struct PlannedCut {
  std::string rope;  ///< the RopeCreator's object name
  double at = 0.0;   ///< game seconds after the level started
};

struct CutRecord {
  std::string rope;
  double at = 0.0;
  int link = 0;       ///< index in the rope's chain
  Vec2 point;         ///< the link's world position when it was cut
  Vec2 across;        ///< a unit direction across the rope there
};

struct SimResult {
  bool loaded = false;
  bool win = false;
  bool lose = false;
  double winAt = -1.0;
  int flowers = 0;           ///< ordinary flowers collected (counted one second after the win, as the win menu does)
  bool superFlower = false;
  std::vector<CutRecord> cuts;
  double simulated = 0.0;    ///< game seconds simulated
  std::vector<std::string> events;  ///< what happened, one line each ("1.03 win flowers=3")
  std::string error;
};

struct LevelFacts {
  bool loaded = false;
  std::vector<std::string> ropes;  ///< names of the rope objects
  int flowers = 0;                 ///< ordinary flowers in the level
  bool superFlower = false;
  std::string error;
};

class LevelSim final {
 public:
  /// Simulation settings; `fps` sets the virtual clock.
  explicit LevelSim(std::string dataDir, int fps = 60);

  /// What the level holds.
  LevelFacts Inspect(const std::string& level) const;
  /// Plays the level with the cuts, until an outcome settles or `horizon` seconds pass the last cut.
  SimResult Run(const std::string& level, const std::vector<PlannedCut>& cuts, double horizon = 6.0) const;
  /// Plays the level through the real input path with a replay document (swipes and all);
  /// `events` then lists the outcome events as "<game seconds> <kind>".
  SimResult RunReplay(const std::string& level, const nlohmann::json& replay, double seconds, int fps) const;
  /// Turns recorded cuts into a replay document of world-space swipes across each cut link;
  /// `shift` moves every swipe in time.
  static nlohmann::json ToReplay(const std::vector<CutRecord>& cuts, double shift = 0.0);

 private:
  std::string dataDir_;
  int fps_;
};

}  // namespace hs
