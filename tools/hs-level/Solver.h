// Searches sequences of cuts (which rope, when, on a grid of 0.1 s) for the best outcome of a
// level: a win first, then the most flowers, then the super flower, then the earliest finish.
#pragma once

#include "tools/hs-level/LevelSim.h"

#include <functional>

namespace hs {

struct Solution {
  bool found = false;            ///< any win at all
  std::vector<PlannedCut> plan;
  SimResult result;
  int simulations = 0;
  bool complete = false;         ///< every flower of the level (and the super flower) collected
  nlohmann::json replay;         ///< swipes that play the solution through the real input path
  bool verified = false;         ///< the replay gives the same outcome at 30, 60 and 144 frames a second
};

struct SolverOptions {
  double coarseStep = 0.5;   ///< first pass grid, seconds
  double fineStep = 0.1;     ///< refinement grid
  double maxFirstCut = 3.0;  ///< latest first cut of the coarse pass
  double maxGap = 3.0;       ///< longest wait between cuts in the coarse pass
  int maxCuts = 3;
  int budget = 4000;         ///< simulations at most
};

/// Score of an outcome: higher is better.
long long Score(const SimResult& r);

Solution Solve(const LevelSim& sim, const std::string& level, const SolverOptions& options = {},
               const std::function<void(const std::string&)>& progress = {});

}  // namespace hs
