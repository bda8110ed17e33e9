#include "tools/hs-level/Solver.h"

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

namespace hs {

int OutcomeRank(const PlanOutcome& o) { return o.win ? 100 + 2 * o.flowers + (o.superFlower ? 1 : 0) : -1; }

namespace {

constexpr double kEpsilon = 1e-9;

/// Lose, no outcome and each kind of win apart: what the refinement looks for changes of.
int OutcomeClass(const PlanOutcome& o) { return o.win ? OutcomeRank(o) : (o.lose ? -2 : -1); }

PlanOutcome FromResult(const std::vector<PlannedCut>& plan, const SimResult& r) {
  PlanOutcome o;
  o.plan = plan;
  o.win = r.win;
  o.lose = r.lose;
  o.flowers = r.flowers;
  o.superFlower = r.superFlower;
  o.winAt = r.winAt;
  o.decidedAt = r.decidedAt;
  o.exact = r.exact();
  return o;
}

/// Whether this process runs one thread only (forking is safe then).
bool SingleThreaded() {
  std::error_code ec;
  int threads = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    ++threads;
  }
  return threads == 1;
}

nlohmann::json ToJson(const PlanOutcome& o) {
  nlohmann::json plan = nlohmann::json::array();
  for (const auto& c : o.plan) plan.push_back({c.rope, c.at});
  return {{"plan", plan}, {"win", o.win},     {"lose", o.lose},         {"flowers", o.flowers}, {"super", o.superFlower},
          {"winAt", o.winAt}, {"decidedAt", o.decidedAt}, {"exact", o.exact}, {"inferred", o.inferred}, {"onGrid", o.onGrid}};
}

PlanOutcome FromJson(const nlohmann::json& j) {
  PlanOutcome o;
  for (const auto& c : j["plan"]) o.plan.push_back({c[0].get<std::string>(), c[1].get<double>()});
  o.win = j["win"];
  o.lose = j["lose"];
  o.flowers = j["flowers"];
  o.superFlower = j["super"];
  o.winAt = j["winAt"];
  o.decidedAt = j["decidedAt"];
  o.exact = j["exact"];
  o.inferred = j["inferred"];
  o.onGrid = j["onGrid"];
  return o;
}

/// The plans that extend one plan, found by playing that plan once: whenever one of its next
/// cuts comes due, the process forks, and the copy adds the cut and carries on as the walk of the
/// longer plan (so every plan is played from the moment it differs, not from the start). A copy
/// sends what it found back through a pipe and ends. Each process holds one engine at a time, so
/// the engine's globals (input, save store, level instance) are never shared.
struct Search {
  const LevelSim& sim;
  const std::string& level;
  const SearchOptions& opt;
  const std::function<void(const std::string&)>* progress;
  Exploration out;
  int stepTicks = 5;
  int horizonTicks = 0;
  int maxCuts = 0;
  bool root = true;  ///< false in a forked copy
  int stopAfterTick = -1;  ///< the first walk forks no first cuts after this tick

  double Time(int tick) const { return tick * opt.fine; }
  static double SwipeStart(double at) { return std::max(0.0, at - LevelSim::kSwipeSeconds / 2.0); }

  /// With no slack to look for room around it, the first plan good enough settles the search:
  /// nothing the rest could find would beat it, so no process plays any further plan.
  bool satisfied = false;
  bool SettlesAtFirst() const { return opt.stopAtRank >= 0 && opt.stopSlack <= 0.0; }
  void Check(const PlanOutcome& o) {
    if (SettlesAtFirst() && o.exact && OutcomeRank(o) >= opt.stopAtRank) {
      satisfied = true;
      out.stoppedEarly = true;
    }
  }

  bool Stopped() {
    if (out.simulations >= opt.budget || out.plans.size() >= opt.maxPlans) out.truncated = true;
    return out.truncated || satisfied;
  }

  int reported = 0;
  void Report(bool last = false) {
    if (!root || !progress || !*progress) return;
    if (!last && out.simulations < reported + 2000) return;
    reported = out.simulations;
    (*progress)(std::to_string(out.simulations) + " runs" + (out.truncated ? " (stopped: budget)" : ""));
  }

  /// The first grid tick whose swipe starts once the level is at rest.
  int RestTick(double restFrom) const {
    const double start = restFrom + LevelSim::kSwipeSeconds / 2.0;
    const int ticks = static_cast<int>(std::ceil(start / opt.fine - kEpsilon));
    return (ticks + stepTicks - 1) / stepTicks * stepTicks;
  }

  /// The first grid tick a next cut of `rope` may have after `p`: two ropes cut at the same moment
  /// are one plan whatever their order, so the same tick only for a rope later in the list.
  int FirstTick(const std::vector<PlannedCut>& p, int lastTick, int lastRope, int rope) const {
    if (p.empty()) return stepTicks;
    return rope > lastRope ? lastTick : lastTick + stepTicks;
  }

  bool Used(const std::vector<PlannedCut>& p, int rope) const {
    return std::any_of(p.begin(), p.end(), [&](const PlannedCut& c) { return c.rope == out.facts.ropes[rope]; });
  }

  /// Every next cut of `p`, in the order they come due.
  std::vector<std::pair<int, int>> Branches(const std::vector<PlannedCut>& p, int lastTick, int lastRope) const {
    std::vector<std::pair<int, int>> b;  // tick, rope
    if (static_cast<int>(p.size()) >= maxCuts) return b;
    for (int rope = 0; rope < static_cast<int>(out.facts.ropes.size()); ++rope) {
      if (Used(p, rope)) continue;
      for (int k = FirstTick(p, lastTick, lastRope, rope); k <= horizonTicks; k += stepTicks) b.emplace_back(k, rope);
    }
    std::sort(b.begin(), b.end());
    return b;
  }

  SimResult Fresh(const std::vector<PlannedCut>& plan) {
    ++out.simulations;
    RunOptions ro;
    ro.settle = opt.settle;
    return sim.Run(level, plan, ro);
  }

  /// Copies plans [begin, end) of `list` shifted by `shift` ticks, those whose cuts stay within the horizon.
  void CopyShifted(std::vector<PlanOutcome>& list, size_t begin, size_t end, int shift) {
    const double dt = Time(shift);
    for (size_t i = begin; i < end; ++i) {
      if (list.size() + out.plans.size() >= opt.maxPlans) {
        out.truncated = true;
        return;
      }
      PlanOutcome o = list[i];
      double last = 0.0;
      for (auto& c : o.plan) {
        c.at += dt;
        last = std::max(last, c.at);
      }
      if (last > Time(horizonTicks) + kEpsilon) continue;
      if (o.win) o.winAt += dt;
      if (o.decidedAt >= 0.0) o.decidedAt += dt;
      o.inferred = true;
      list.push_back(std::move(o));
    }
  }

  /// Where two neighbouring grid times of a group's last cut give different outcomes, one of them
  /// a win, the times between them on the fine grid are worth playing: adds them to `fine`.
  void Edges(const std::vector<PlanOutcome>& list, int rope, const std::vector<std::pair<int, size_t>>& leaves,
             double decided, std::vector<std::pair<int, int>>& fine) const {
    for (size_t i = 0; i + 1 < leaves.size(); ++i) {
      const PlanOutcome& a = list[leaves[i].second];
      const PlanOutcome& b = list[leaves[i + 1].second];
      if (a.inferred && b.inferred) continue;
      // Only edges of wins matter to the windows and the best plan.
      if (OutcomeClass(a) == OutcomeClass(b) || (!a.win && !b.win)) continue;
      for (int k = leaves[i].first + 1; k < leaves[i + 1].first; ++k) {
        if (Time(k) >= decided - kEpsilon) break;
        fine.emplace_back(k, rope);
      }
    }
  }

  struct Child {
    pid_t pid = -1;
    int fd = -1;
    std::pair<int, int> branch;  // tick, rope
  };

  /// What a walk knows; a forked copy rewrites it to its own, longer plan.
  struct Walk {
    std::vector<PlannedCut> plan;
    int lastTick = 0;
    int lastRope = -1;
    std::vector<std::pair<int, int>> branches;
    size_t next = 0;
    std::map<std::pair<int, int>, std::vector<PlanOutcome>> found;  // per branch: its plans
    std::vector<Child> running;
    std::vector<std::pair<int, int>> deferred;  // branches to play once the walk is over
    int outFd = -1;  // a copy's pipe to its parent
    bool leaf = false;  // a copy that plays its plan alone (a refinement sample)
  };

  /// A copy hands what it found to its parent and ends.
  [[noreturn]] void Hand(Walk& w, const std::vector<PlanOutcome>& mine) {
    nlohmann::json plans = nlohmann::json::array();
    for (const auto& o : mine) plans.push_back(ToJson(o));
    const std::string text =
        nlohmann::json{{"plans", plans}, {"simulations", out.simulations}, {"truncated", out.truncated}, {"satisfied", satisfied}}
            .dump();
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = write(w.outFd, text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(w.outFd);
    _exit(done == text.size() ? 0 : 1);
  }

  /// Plays `plan` once more and branches off it at the refinement times (tick, rope), each
  /// branch a plan on its own.
  std::map<std::pair<int, int>, std::vector<PlanOutcome>> Samples(const std::vector<PlannedCut>& plan, int lastTick,
                                                                  int lastRope, std::vector<std::pair<int, int>> at) {
    Walk w;
    w.plan = plan;
    w.lastTick = lastTick;
    w.lastRope = lastRope;
    std::sort(at.begin(), at.end());
    w.branches = at;
    RunOptions ro;
    ro.settle = opt.settle;
    ro.until = Time(horizonTicks);
    LevelSim::FrameHook hook = [&](double upcoming, std::vector<PlannedCut>* add) { Due(w, upcoming, add, true); };
    ++out.simulations;
    const SimResult r = sim.Run(level, w.plan, ro, hook);
    Drain(w);
    PlayDeferred(w, true);
    if (w.outFd >= 0) Hand(w, {FromResult(w.plan, r)});
    return std::move(w.found);
  }

  /// Forks every branch of `w` whose swipe starts in the frame at `upcoming`.
  void Due(Walk& w, double upcoming, std::vector<PlannedCut>* add, bool leaf) {
    while (w.next < w.branches.size() && !Stopped() && upcoming + kEpsilon >= SwipeStart(Time(w.branches[w.next].first))) {
      const auto branch = w.branches[w.next++];
      if (root && stopAfterTick >= 0 && branch.first > stopAfterTick) continue;
      if (Fork(w, branch, add, leaf)) continue;  // the copy: its own branches come due from here on
      if (w.running.empty() || w.running.back().branch != branch) {
        // No copy could be made: play the branch on its own once this walk is over (the engine's
        // globals allow one engine at a time).
        w.deferred.push_back(branch);
        continue;
      }
      // Only the first walk runs several copies at once; theirs run one at a time.
      while (w.running.size() >= (root ? static_cast<size_t>(std::max(1, opt.jobs)) : 1u)) {
        Child c = w.running.front();
        w.running.erase(w.running.begin());
        Collect(w, c);
      }
    }
  }

  void Drain(Walk& w) {
    while (!w.running.empty()) {
      Child c = w.running.front();
      w.running.erase(w.running.begin());
      Collect(w, c);
    }
  }

  /// Plays the branches no copy could take, each from the start.
  void PlayDeferred(Walk& w, bool leaf) {
    const auto deferred = std::move(w.deferred);
    w.deferred.clear();
    for (const auto& branch : deferred) {
      std::vector<PlannedCut> p = w.plan;
      p.push_back({out.facts.ropes[branch.second], Time(branch.first)});
      if (Stopped() || (root && stopAfterTick >= 0 && branch.first > stopAfterTick)) continue;
      w.found[branch] = leaf ? std::vector<PlanOutcome>{FromResult(p, Fresh(p))} : Node(p, branch.first, branch.second);
      for (const auto& o : w.found[branch]) Check(o);
      Noticed(branch, w.found[branch]);
    }
  }

  void Collect(Walk& w, Child c) {
    std::string text;
    char buf[65536];
    for (;;) {
      const ssize_t n = read(c.fd, buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<size_t>(n));
    }
    close(c.fd);
    int status = 0;
    waitpid(c.pid, &status, 0);
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || j.is_discarded() || !j.contains("plans")) {
      // The copy failed: play that branch here once this walk is over (one engine at a time).
      w.deferred.push_back(c.branch);
      return;
    }
    std::vector<PlanOutcome> plans;
    for (const auto& o : j["plans"]) {
      plans.push_back(FromJson(o));
      Check(plans.back());
    }
    if (j.value("satisfied", false)) {
      satisfied = true;
      out.stoppedEarly = true;
    }
    Noticed(c.branch, plans);
    w.found[c.branch] = std::move(plans);
    out.simulations += j["simulations"].get<int>();
    out.truncated = out.truncated || j["truncated"].get<bool>();
    Report();
  }

  /// A first cut's plans arrived: a plan good enough ends the search soon after.
  void Noticed(std::pair<int, int> branch, const std::vector<PlanOutcome>& plans) {
    if (!root || opt.stopAtRank < 0 || stopAfterTick >= 0) return;
    for (const auto& o : plans) {
      if (o.exact && OutcomeRank(o) >= opt.stopAtRank) {
        // Enough: finish the first cuts up to a little later, for the room around it.
        stopAfterTick = branch.first + static_cast<int>(std::lround(opt.stopSlack / opt.fine));
        out.stoppedEarly = true;
        return;
      }
    }
  }

  /// Forks the walk for `branch`; true in the copy (which then walks the longer plan).
  bool Fork(Walk& w, std::pair<int, int> branch, std::vector<PlannedCut>* add, bool leaf = false) {
    // A copy gets only the forking thread: locks other threads hold would stay locked in it.
    if (!SingleThreaded()) return false;
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) {
      close(fds[0]);
      close(fds[1]);
      return false;
    }
    if (pid == 0) {
      close(fds[0]);
      for (auto& c : w.running) close(c.fd);  // the siblings belong to the parent
      w.running.clear();
      w.found.clear();
      w.outFd = fds[1];
      const PlannedCut cut{out.facts.ropes[branch.second], Time(branch.first)};
      w.plan.push_back(cut);
      w.lastTick = branch.first;
      w.lastRope = branch.second;
      w.branches = leaf ? std::vector<std::pair<int, int>>{} : Branches(w.plan, w.lastTick, w.lastRope);
      w.next = 0;
      w.leaf = leaf;
      root = false;
      out.simulations = 1;  // this walk
      out.truncated = false;
      satisfied = false;
      add->push_back(cut);
      return true;
    }
    close(fds[1]);
    w.running.push_back({pid, fds[0], branch});
    return false;
  }

  /// Plays `plan` (its cuts at grid ticks, the last at `lastTick` of rope `lastRope`) and returns
  /// it with every plan that extends it.
  std::vector<PlanOutcome> Node(const std::vector<PlannedCut>& plan, int lastTick, int lastRope) {
    Walk w;
    w.plan = plan;
    w.lastTick = lastTick;
    w.lastRope = lastRope;
    w.branches = Branches(plan, lastTick, lastRope);
    RunOptions ro;
    ro.settle = opt.settle;
    ro.until = Time(horizonTicks);
    LevelSim::FrameHook hook = [&](double upcoming, std::vector<PlannedCut>* add) { Due(w, upcoming, add, false); };
    ++out.simulations;
    const SimResult r = sim.Run(level, w.plan, ro, w.branches.empty() ? LevelSim::FrameHook{} : hook);
    Drain(w);
    if (w.leaf) Hand(w, {FromResult(w.plan, r)});
    PlayDeferred(w, false);
    // From here on `w` is this process's walk, whichever plan it turned out to be.
    std::vector<PlanOutcome> mine{FromResult(w.plan, r)};
    Check(mine.front());
    const double decided = r.win || r.lose ? r.decidedAt : std::numeric_limits<double>::infinity();
    const int restTick = r.restFrom >= 0.0 ? RestTick(r.restFrom) : std::numeric_limits<int>::max();
    if (static_cast<int>(w.plan.size()) < maxCuts) {
      std::vector<std::pair<int, int>> fine;  // tick, rope
      for (int rope = 0; rope < static_cast<int>(out.facts.ropes.size()); ++rope) {
        if (Used(w.plan, rope)) continue;
        const int first = FirstTick(w.plan, w.lastTick, w.lastRope, rope);
        const bool rests = restTick != std::numeric_limits<int>::max();
        const int canonical = rests ? std::max(first, restTick) : first;
        size_t canonBegin = 0, canonEnd = 0;
        std::vector<std::pair<int, size_t>> leaves;  // tick, index in `mine`
        for (int k = first; k <= horizonTicks; k += stepTicks) {
          // A cut once the outcome is decided changes nothing: the swipe is ignored.
          if (Time(k) >= decided - kEpsilon) break;
          const size_t at = mine.size();
          if (rests && k > canonical) {
            CopyShifted(mine, canonBegin, canonEnd, k - canonical);
          } else {
            auto it = w.found.find({k, rope});
            if (it == w.found.end()) continue;  // the search stopped before it
            mine.insert(mine.end(), it->second.begin(), it->second.end());
            if (k == canonical) {
              canonBegin = at;
              canonEnd = mine.size();
            }
          }
          if (mine.size() > at) leaves.emplace_back(k, at);
        }
        Edges(mine, rope, leaves, decided, fine);
      }
      if (!fine.empty() && !Stopped()) {
        for (auto& [branch, plans] : Samples(w.plan, w.lastTick, w.lastRope, fine)) {
          for (auto& o : plans) {
            o.onGrid = false;
            mine.push_back(std::move(o));
          }
        }
      }
    }
    if (w.outFd >= 0) Hand(w, mine);  // a copy: everything goes to the parent
    return mine;
  }
};

std::string PrefixKey(const std::vector<PlannedCut>& plan, double fine) {
  std::string k;
  for (size_t i = 0; i + 1 < plan.size(); ++i) {
    k += plan[i].rope + "@" + std::to_string(std::lround(plan[i].at / fine)) + ";";
  }
  return k + "|" + (plan.empty() ? std::string() : plan.back().rope);
}

}  // namespace

Exploration Explore(const LevelSim& sim, const std::string& level, const SearchOptions& options,
                    const std::function<void(const std::string&)>& progress) {
  Search s{sim, level, options, &progress, {}};
  s.out.facts = sim.Inspect(level);
  if (!s.out.facts.loaded) return s.out;
  s.stepTicks = std::max(1, static_cast<int>(std::lround(options.step / options.fine)));
  s.maxCuts = std::min<int>(options.maxCuts, static_cast<int>(s.out.facts.ropes.size()));
  // The level left alone: how long it lasts decides how long cuts are worth trying.
  RunOptions alone;
  alone.settle = options.maxHorizon + options.settle;
  ++s.out.simulations;
  const SimResult still = sim.Run(level, {}, alone);
  s.out.restFrom = still.restFrom;
  s.out.decidesAt = still.win || still.lose ? still.decidedAt : -1.0;
  s.out.collectsAlone = still.collected;
  double horizon = options.horizon > 0.0 ? options.horizon : options.maxHorizon;
  if (options.horizon <= 0.0 && s.out.decidesAt >= 0.0) horizon = std::min(horizon, s.out.decidesAt);
  s.horizonTicks = static_cast<int>(std::floor(horizon / options.fine + kEpsilon)) / s.stepTicks * s.stepTicks;
  s.out.horizon = s.Time(s.horizonTicks);
  s.out.plans = s.Node({}, 0, -1);
  s.Report(true);
  return s.out;
}

std::vector<Window> Windows(const Exploration& e, double fine, bool three, int rank) {
  std::map<std::string, std::vector<const PlanOutcome*>> groups;
  for (const auto& o : e.plans) {
    if (!o.plan.empty()) groups[PrefixKey(o.plan, fine)].push_back(&o);
  }
  auto good = [&](const PlanOutcome& o) {
    if (!o.win) return false;
    if (three && o.flowers < 3) return false;
    return rank < 0 || OutcomeRank(o) == rank;
  };
  std::vector<Window> out;
  for (auto& [key, members] : groups) {
    std::stable_sort(members.begin(), members.end(),
                     [](const PlanOutcome* a, const PlanOutcome* b) { return a->plan.back().at < b->plan.back().at; });
    size_t i = 0;
    while (i < members.size()) {
      if (!good(*members[i])) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j + 1 < members.size() && good(*members[j + 1])) ++j;
      Window w;
      w.before.assign(members[i]->plan.begin(), members[i]->plan.end() - 1);
      w.rope = members[i]->plan.back().rope;
      w.from = members[i]->plan.back().at;
      w.to = members[j]->plan.back().at;
      w.width = w.to - w.from + fine;
      // A window that reaches the horizon may go on past it; one that starts at the moment of
      // the cut before it goes on in the plans that make those two cuts the other way round.
      // Neither is closed, so neither is ever the narrowest.
      w.open = w.to + kEpsilon >= e.horizon || (!w.before.empty() && w.from <= w.before.back().at + kEpsilon);
      out.push_back(std::move(w));
      i = j + 1;
    }
  }
  return out;
}

SweepFigures Sweep(const Exploration& e, double fine) {
  SweepFigures f;
  for (const auto& o : e.plans) {
    if (o.decidedAt >= 0.0 && (f.earliestDecision < 0.0 || o.decidedAt < f.earliestDecision)) {
      f.earliestDecision = o.decidedAt;
    }
    if (!o.onGrid) {
      ++f.refined;
      continue;
    }
    ++f.plans;
    if (!o.inferred) ++f.simulated;
    if (!o.exact) ++f.inexact;
    if (o.win) ++f.wins;
    if (o.win && o.flowers >= 3) ++f.threeFlowerWins;
  }
  if (f.plans > 0) {
    f.winShare = static_cast<double>(f.wins) / static_cast<double>(f.plans);
    f.threeFlowerShare = static_cast<double>(f.threeFlowerWins) / static_cast<double>(f.plans);
  }
  auto extremes = [](const std::vector<Window>& ws, std::optional<Window>& narrow, std::optional<Window>& wide) {
    for (const auto& w : ws) {
      if (!w.open && (!narrow || w.width < narrow->width - kEpsilon)) narrow = w;
      if (!wide || w.width > wide->width + kEpsilon) wide = w;
    }
  };
  const auto wins = Windows(e, fine, false);
  const auto threes = Windows(e, fine, true);
  f.winWindows = wins.size();
  f.threeFlowerWindows = threes.size();
  extremes(wins, f.narrowestWin, f.widestWin);
  extremes(threes, f.narrowestThreeFlower, f.widestThreeFlower);
  return f;
}

Solution Solve(const LevelSim& sim, const std::string& level, const Exploration& e, double fine) {
  Solution s;
  s.simulations = e.simulations;
  s.truncated = e.truncated;
  s.stoppedEarly = e.stoppedEarly;
  s.horizon = e.horizon;
  if (!e.facts.loaded) {
    s.result.error = e.facts.error;
    return s;
  }
  int best = -1;
  for (const auto& o : e.plans) {
    if (o.exact) best = std::max(best, OutcomeRank(o));
  }
  // Candidates, most room for timing first: a time well inside each window of the best outcome, then
  // every plan of that outcome, earliest win first.
  std::vector<std::pair<std::vector<PlannedCut>, std::optional<Window>>> candidates;
  if (best >= 0) {
    auto windows = Windows(e, fine, false, best);
    // Widest first; among windows as wide (to the fine grid), the earliest.
    std::stable_sort(windows.begin(), windows.end(), [&](const Window& a, const Window& b) {
      const long wa = std::lround(a.width / fine), wb = std::lround(b.width / fine);
      return wa != wb ? wa > wb : a.from < b.from;
    });
    for (const auto& w : windows) {
      std::vector<PlannedCut> p = w.before;
      // Room on both sides, but no later than it needs to be: 0.2 s in from the window's start
      // (its middle when it is narrower than 0.4 s).
      const double margin = std::min(0.2, (w.to - w.from) / 2.0);
      const double middle = std::round((w.from + margin) / fine) * fine;
      // The sample of the window nearest its middle.
      double at = w.from;
      for (const auto& o : e.plans) {
        if (o.plan.size() != p.size() + 1 || o.plan.back().rope != w.rope || OutcomeRank(o) != best) continue;
        if (!std::equal(p.begin(), p.end(), o.plan.begin(), [&](const PlannedCut& a, const PlannedCut& b) {
              return a.rope == b.rope && std::abs(a.at - b.at) < fine / 2;
            })) {
          continue;
        }
        const double t = o.plan.back().at;
        if (t + kEpsilon >= w.from && t <= w.to + kEpsilon && std::abs(t - middle) < std::abs(at - middle)) at = t;
      }
      p.push_back({w.rope, at});
      candidates.emplace_back(p, w);
      if (candidates.size() >= 8) break;
    }
    std::vector<const PlanOutcome*> rest;
    for (const auto& o : e.plans) {
      if (o.exact && OutcomeRank(o) == best) rest.push_back(&o);
    }
    std::stable_sort(rest.begin(), rest.end(), [](const PlanOutcome* a, const PlanOutcome* b) { return a->winAt < b->winAt; });
    for (size_t i = 0; i < rest.size() && i < 8; ++i) candidates.emplace_back(rest[i]->plan, std::nullopt);
  }
  bool first = true;
  for (const auto& [plan, window] : candidates) {
    SimResult r = sim.Run(level, plan);
    ++s.simulations;
    PlanOutcome o = FromResult(plan, r);
    if (OutcomeRank(o) != best || !o.exact) continue;
    const bool verified = sim.Reproduces(level, r, sim.fps());
    ++s.simulations;
    if (first || verified) {
      s.found = true;
      s.plan = plan;
      s.result = r;
      s.window = window;
      s.verified = verified;
      first = false;
    }
    if (verified) break;
  }
  if (!s.found) {
    // No win: report the level left alone.
    s.result = sim.Run(level, {});
    ++s.simulations;
    s.verified = sim.Reproduces(level, s.result, sim.fps());
  }
  s.replay = s.result.replay;
  s.complete = s.found && s.result.flowers >= e.facts.flowers && (!e.facts.superFlower || s.result.superFlower);
  if (s.found) {
    for (int fps : {30, 60, 144}) {
      s.frameRates[fps] = fps == sim.fps() ? s.verified : sim.Reproduces(level, s.result, fps);
      ++s.simulations;
    }
  }
  return s;
}

Solution Solve(const LevelSim& sim, const std::string& level, const SearchOptions& options,
               const std::function<void(const std::string&)>& progress) {
  SearchOptions o = options;
  if (o.stopAtRank == -1) {
    // Nothing beats every flower and the super flower: the search may stop there.
    const LevelFacts facts = sim.Inspect(level);
    PlanOutcome all;
    all.win = true;
    all.flowers = facts.flowers;
    all.superFlower = facts.superFlower;
    o.stopAtRank = OutcomeRank(all);
  } else if (o.stopAtRank < -1) {
    o.stopAtRank = -1;
  }
  const Exploration e = Explore(sim, level, o, progress);
  return Solve(sim, level, e, options.fine);
}

}  // namespace hs
