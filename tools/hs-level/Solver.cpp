#include "tools/hs-level/Solver.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace hs {

long long Score(const SimResult& r) {
  if (!r.win) return -1;
  // Among wins: flowers, then the super flower, then finishing early (in tenths of a second).
  return 1000000LL + r.flowers * 100000LL + (r.superFlower ? 50000LL : 0LL) -
         static_cast<long long>(std::lround(r.winAt * 10.0));
}

namespace {

double Snap(double t, double step) { return std::max(0.0, std::round(t / step) * step); }

struct Search {
  const LevelSim& sim;
  const std::string& level;
  const SolverOptions& opt;
  LevelFacts facts;
  Solution best;
  std::set<std::string> tried;

  bool Complete(const SimResult& r) const {
    return r.win && r.flowers >= facts.flowers && (!facts.superFlower || r.superFlower);
  }

  bool Exhausted() const { return best.simulations >= opt.budget || best.complete; }

  static std::string Key(const std::vector<PlannedCut>& plan) {
    std::string k;
    for (const auto& c : plan) k += c.rope + "@" + std::to_string(std::lround(c.at * 100)) + ";";
    return k;
  }

  /// Runs a plan once (plans already tried are skipped); keeps the best. Returns its score.
  long long Try(const std::vector<PlannedCut>& plan) {
    const std::string key = Key(plan);
    if (tried.count(key) || Exhausted()) return -2;
    tried.insert(key);
    ++best.simulations;
    SimResult r = sim.Run(level, plan);
    const long long s = Score(r);
    if (!best.found && s < 0 && best.plan.empty()) best.result = r;
    if (s > Score(best.result) || (!best.found && s >= 0)) {
      best.found = r.win;
      best.plan = plan;
      best.result = r;
      best.complete = Complete(r);
    }
    return s;
  }

  void Coarse(std::vector<PlannedCut>& plan, std::vector<bool>& used, std::vector<std::pair<long long, std::vector<PlannedCut>>>& pool) {
    if (Exhausted()) return;
    if (!plan.empty()) {
      const long long s = Try(plan);
      if (s >= 0) pool.emplace_back(s, plan);
    }
    if (static_cast<int>(plan.size()) >= opt.maxCuts) return;
    const double from = plan.empty() ? 0.0 : plan.back().at;
    const double span = plan.empty() ? opt.maxFirstCut : opt.maxGap;
    for (size_t r = 0; r < facts.ropes.size(); ++r) {
      if (used[r]) continue;
      used[r] = true;
      for (double dt = plan.empty() ? 0.2 : 0.0; dt <= span + 1e-9; dt += opt.coarseStep) {
        plan.push_back({facts.ropes[r], Snap(from + dt, opt.fineStep)});
        Coarse(plan, used, pool);
        plan.pop_back();
        if (Exhausted()) break;
      }
      used[r] = false;
      if (Exhausted()) return;
    }
  }

  /// The worst score of the plan and of the plan played a little early and late: timings a
  /// player (or another frame rate) can hit.
  long long Robust(const std::vector<PlannedCut>& plan) {
    long long worst = Score(sim.Run(level, plan));
    for (double d : {-0.04, 0.04}) {
      std::vector<PlannedCut> p = plan;
      for (auto& c : p) c.at = std::max(0.0, c.at + d);
      worst = std::min(worst, Score(sim.Run(level, p)));
      best.simulations += 1;
    }
    return worst;
  }

  /// Coordinate descent on the 0.1 s grid around a plan.
  void Refine(std::vector<PlannedCut> plan) {
    long long current = Score(sim.Run(level, plan));
    ++best.simulations;
    if (Exhausted()) return;
    bool improved = true;
    while (improved && !Exhausted()) {
      improved = false;
      for (size_t i = 0; i < plan.size() && !Exhausted(); ++i) {
        for (double d : {-0.1, 0.1, -0.2, 0.2, -0.3, 0.3, -0.4, 0.4}) {
          std::vector<PlannedCut> p = plan;
          p[i].at = Snap(p[i].at + d, opt.fineStep);
          if (i > 0 && p[i].at < p[i - 1].at) continue;
          if (i + 1 < p.size() && p[i].at > p[i + 1].at) continue;
          const long long s = Try(p);
          if (s > current) {
            current = s;
            plan = p;
            improved = true;
            break;
          }
        }
      }
    }
  }
};

}  // namespace

Solution Solve(const LevelSim& sim, const std::string& level, const SolverOptions& options,
               const std::function<void(const std::string&)>& progress) {
  Search s{sim, level, options, sim.Inspect(level), {}, {}};
  if (!s.facts.loaded) {
    s.best.result.error = s.facts.error;
    return s.best;
  }
  // Some levels are won without a cut (a portal, a moving platform): try that first.
  s.Try({});
  std::vector<PlannedCut> plan;
  std::vector<bool> used(s.facts.ropes.size(), false);
  std::vector<std::pair<long long, std::vector<PlannedCut>>> pool;
  s.Coarse(plan, used, pool);
  if (progress) progress("coarse pass: " + std::to_string(s.best.simulations) + " runs");
  // Refine the most promising wins.
  std::stable_sort(pool.begin(), pool.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < pool.size() && i < 6 && !s.Exhausted(); ++i) s.Refine(pool[i].second);
  if (progress) progress("refined: " + std::to_string(s.best.simulations) + " runs");
  if (!s.best.found) return s.best;

  // Prefer a plan that still works a few hundredths early or late, among those as good as the best.
  const long long target = Score(s.best.result) / 50000 * 50000;
  std::vector<std::vector<PlannedCut>> candidates{s.best.plan};
  for (const auto& p : pool) candidates.push_back(p.second);
  long long bestRobust = -3;
  std::vector<PlannedCut> chosen = s.best.plan;
  for (size_t i = 0; i < candidates.size() && i < 12; ++i) {
    const SimResult r = sim.Run(level, candidates[i]);
    if (Score(r) / 50000 * 50000 < target) continue;
    const long long robust = s.Robust(candidates[i]) / 50000 * 50000;
    if (robust > bestRobust) {
      bestRobust = robust;
      chosen = candidates[i];
    }
    if (robust >= target) break;
  }
  s.best.plan = chosen;
  s.best.result = sim.Run(level, chosen);
  s.best.complete = s.Complete(s.best.result);

  // The replay goes through the real input path; nudge the swipes by frames until it gives the
  // same outcome at every frame rate we promise.
  const long long want = Score(s.best.result) / 50000 * 50000;
  const double end = s.best.result.winAt + 3.0;
  for (int frames : {0, -1, 1, -2, 2, -3, 3, -4, 4}) {
    const nlohmann::json replay = LevelSim::ToReplay(s.best.result.cuts, frames / 60.0);
    bool ok = true;
    for (int fps : {60, 30, 144}) {
      const SimResult r = sim.RunReplay(level, replay, end, fps);
      s.best.simulations += 1;
      if (Score(r) / 50000 * 50000 != want) {
        ok = false;
        break;
      }
    }
    if (ok) {
      s.best.replay = replay;
      s.best.verified = true;
      break;
    }
  }
  if (!s.best.verified) s.best.replay = LevelSim::ToReplay(s.best.result.cuts);
  if (progress) progress(s.best.verified ? "replay verified at 30, 60 and 144 fps" : "replay NOT verified");
  return s.best;
}

}  // namespace hs
