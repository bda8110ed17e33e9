// The level tool's search over cut plans (docs/level-tool.md). A plan is a sequence of cuts, each
// of a different rope, at times on a 0.1 s grid from 0.1 s up to the level's horizon, every cut
// before the outcome is decided. `Explore` plays every plan once; where two neighbouring times of
// a plan's last cut give different outcomes it also plays the times between them every 0.02 s.
// Plans need not all be simulated: once a level has come to rest (nothing moves or counts down),
// cutting later gives what cutting at the first moment of rest gives, only later, so those plans
// are copied, shifted in time, from the plans played at that moment.
//
// `Sweep` turns the plans into the level's difficulty figures; `Solve` picks the best plan (a win
// first, then the most flowers, then the super flower), the one with the most room for timing,
// and checks that its replay gives the same outcome.
#pragma once

#include "tools/hs-level/LevelSim.h"

#include <functional>
#include <map>
#include <optional>

namespace hs {

struct SearchOptions {
  double step = 0.1;        ///< the grid of cut times, seconds
  double fine = 0.02;       ///< the refinement near outcome changes, seconds
  double horizon = 0.0;     ///< latest cut; 0 takes the level's own (see LevelHorizon)
  double maxHorizon = 10.0; ///< the longest horizon a level gets
  int maxCuts = 3;          ///< cuts per plan at most (never more than the level has ropes)
  double settle = 6.0;      ///< seconds a plan runs on after its last cut when nothing is decided
  int budget = 50000;       ///< simulations at most; past it the search stops and says so
  size_t maxPlans = 2000000;  ///< plans kept at most (copied ones included)
  /// Stop once a plan of at least this rank (OutcomeRank) is found, after trying first cuts up
  /// to `stopSlack` seconds later (for the room around it); negative: search everything. Solve
  /// reads -1 as the rank of every flower and the super flower, and -2 as search everything.
  int stopAtRank = -1;
  double stopSlack = 1.0;
  int jobs = 1;             ///< processes sharing the first cuts (each run is a whole engine, one per process)
};

/// One plan and what it gave.
struct PlanOutcome {
  std::vector<PlannedCut> plan;
  bool win = false;
  bool lose = false;
  int flowers = 0;
  bool superFlower = false;
  double winAt = -1.0;
  double decidedAt = -1.0;  ///< the first win, lose or pop (negative: nothing was decided)
  bool exact = true;      ///< every swipe cut exactly its rope
  bool inferred = false;  ///< copied from a plan played at the moment the level came to rest
  bool onGrid = true;     ///< false: a 0.02 s refinement sample (not counted in the shares)
};

struct Exploration {
  LevelFacts facts;
  double horizon = 0.0;        ///< latest cut time searched
  double restFrom = -1.0;      ///< when the level left alone comes to rest (negative: never)
  double decidesAt = -1.0;     ///< when the level left alone is won or lost (negative: never)
  /// Flowers the level left alone collects by itself: each is a fault (a flower the player gets
  /// without a cut).
  std::vector<std::string> collectsAlone;
  std::vector<PlanOutcome> plans;
  int simulations = 0;
  bool truncated = false;      ///< the budget or the plan limit stopped the search
  bool stoppedEarly = false;   ///< SearchOptions::stopAtRank stopped it (a solve that found the best)
};

/// A run of consecutive times of a plan's last cut (the earlier cuts fixed) that all give a win
/// (or a win with three flowers). `width` is the time from its first to its last sample plus one
/// step of the refinement (0.02 s): the span of times, known to 0.02 s, that win.
struct Window {
  std::vector<PlannedCut> before;  ///< the earlier cuts
  std::string rope;                ///< the cut whose time varies
  double from = 0.0;
  double to = 0.0;
  double width = 0.0;
  /// It reaches the horizon (it may go on past it), or it starts at the moment of the cut before
  /// it (it goes on in the plans with those two cuts the other way round): never the narrowest.
  bool open = false;
};

struct SweepFigures {
  size_t plans = 0;        ///< plans on the grid
  size_t simulated = 0;    ///< of those, played (the rest copied from a moment of rest)
  size_t refined = 0;      ///< refinement samples played besides
  size_t inexact = 0;      ///< plans whose swipes did not cut exactly their ropes
  size_t wins = 0;
  size_t threeFlowerWins = 0;
  double winShare = 0.0;   ///< wins / plans
  double threeFlowerShare = 0.0;
  std::optional<Window> narrowestWin, widestWin, narrowestThreeFlower, widestThreeFlower;
  size_t winWindows = 0;
  size_t threeFlowerWindows = 0;
  /// The earliest win, lose or pop of any plan, refinement samples included (negative: none).
  double earliestDecision = -1.0;
};

struct Solution {
  bool found = false;            ///< any win at all
  std::vector<PlannedCut> plan;
  SimResult result;              ///< the plan played again on its own
  std::optional<Window> window;  ///< the window of equally good outcomes the plan sits in
  bool complete = false;         ///< every flower of the level (and the super flower) collected
  nlohmann::json replay;         ///< the swipes of the plan: plays it through the replay path
  bool verified = false;         ///< the replay gives the same outcome at the simulation's frame rate
  std::map<int, bool> frameRates;  ///< whether the replay gives the same outcome at 30, 60 and 144 fps
  int simulations = 0;
  bool truncated = false;
  bool stoppedEarly = false;  ///< the search stopped at a win that collects everything
  double horizon = 0.0;
};

/// Higher is better: a win, then flowers, then the super flower. Losing and no outcome are -1.
int OutcomeRank(const PlanOutcome& o);

/// Plays every plan (see the top of this file).
Exploration Explore(const LevelSim& sim, const std::string& level, const SearchOptions& options = {},
                    const std::function<void(const std::string&)>& progress = {});

/// Shares and windows of an exploration.
SweepFigures Sweep(const Exploration& e, double fine = 0.02);

/// The best plan of an exploration, played again and checked through its replay.
Solution Solve(const LevelSim& sim, const std::string& level, const Exploration& e, double fine = 0.02);
/// Explores (stopping at a win that collects everything, unless `options.stopAtRank` says
/// otherwise), then solves.
Solution Solve(const LevelSim& sim, const std::string& level, const SearchOptions& options = {},
               const std::function<void(const std::string&)>& progress = {});

/// Every window of an exploration: `three` for three-flower wins, otherwise any win; `rank`
/// (when not negative) for outcomes of exactly that rank.
std::vector<Window> Windows(const Exploration& e, double fine, bool three, int rank = -1);

}  // namespace hs
