// hs-level: the level tool (docs/level-tool.md).
//   hs-level validate [FILES…]        checks levels (default: every Level_* scene); one line per fault
//   hs-level solve LEVEL [--json] [--replay FILE]   searches cut plans for the best win, verified by replay
//   hs-level sweep LEVEL [--json]     plays every cut plan and prints the difficulty figures
//   hs-level render LEVEL out.png     a picture of the level at its start
//   hs-level try LEVEL ROPE@T …       plays one plan of cuts and lists what happened
#include "app/GameRegistry.h"
#include "platform/engine/DataPaths.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/Systems.h"
#include "platform/storage/PrefStore.h"
#include "tools/hs-level/Batch.h"
#include "tools/hs-level/LevelSim.h"
#include "tools/hs-level/Solver.h"
#include "tools/hs-level/Validate.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

/// The game's data folder, as the game finds it (or --assets names it).
std::string DataDir() { return hs::GameDataPaths().data.string(); }

// Sends the help to stderr and returns 2, so a caller can end with "return Usage()". Status 2
// marks a command line that was not understood, while 1 marks a command that ran and failed.
int Usage() {
  std::fprintf(stderr,
               "usage: hs-level [--assets DIR] COMMAND ...\n"
               "       hs-level validate [--shipped] [FILES...]\n"
               "       hs-level solve LEVEL [--json] [--replay FILE] [--full] [SEARCH OPTIONS]\n"
               "       hs-level sweep LEVEL [--json] [SEARCH OPTIONS]\n"
               "       hs-level render LEVEL OUT.png [--at SECONDS]\n"
               "       hs-level try LEVEL [ROPE@SECONDS ...] [--replay FILE] [--trace]\n"
               "       hs-level sweep --all [--doc FILE] [--jobs N]\n"
               "       hs-level sheet WORLD OUT.png\n"
               "       hs-level check-all [--jobs N] [--replays DIR] [LEVELS...]\n"
               "search options: --horizon SECONDS  --max-cuts N  --budget RUNS  --jobs N (default 4)\n"
               "--replay FILE of solve and try WRITES the plan's replay to FILE (replacing it); the\n"
               "game's own --replay plays one\n");
  return 2;
}

/// Reads a search option at args[i] (moving i past its value); false when args[i] is none.
bool SearchOption(const std::vector<std::string>& args, size_t& i, hs::SearchOptions& options, bool* bad) {
  // Every search option takes a value, so one that ends the line is refused here, before args[i +
  // 1] is read.
  if (i + 1 >= args.size()) return false;
  const std::string& a = args[i];
  char* end = nullptr;
  const std::string& v = args[i + 1];
  if (a == "--horizon") {
    // strtod leaves end at the first character it did not read: "12x" stops at the x and is
    // refused. The negated comparison also refuses NaN, which a plain "<= 0" test would let
    // through.
    options.horizon = std::strtod(v.c_str(), &end);
    *bad = *end != '\0' || !(options.horizon > 0.0);
  } else if (a == "--max-cuts") {
    // Zero is accepted here, unlike --jobs and --budget, which need at least 1.
    options.maxCuts = static_cast<int>(std::strtol(v.c_str(), &end, 10));
    *bad = *end != '\0' || options.maxCuts < 0;
  } else if (a == "--jobs") {
    options.jobs = static_cast<int>(std::strtol(v.c_str(), &end, 10));
    *bad = *end != '\0' || options.jobs < 1;
  } else if (a == "--budget") {
    options.budget = static_cast<int>(std::strtol(v.c_str(), &end, 10));
    *bad = *end != '\0' || options.budget < 1;
  } else {
    // Neither i nor *bad has been touched at this point, so the caller still stands on the word it
    // asked about.
    return false;
  }
  // Leaves i on the value, and the caller's own loop step then moves past it: "--jobs 8" at index
  // 1 returns with i at 2, and the next word read is at 3.
  ++i;
  // True means only that the option was recognised, even when its value was refused. Callers must
  // therefore test both the result and *bad.
  return true;
}

/// Seconds as the output shows them: to a ten-thousandth, without float dust.
double Sec(double s) { return std::round(s * 10000.0) / 10000.0; }

// Keeps the order of the plan and rounds the times through Sec. A plan without cuts becomes an
// empty array, not null.
nlohmann::json PlanJson(const std::vector<hs::PlannedCut>& plan) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& c : plan) out.push_back({{"rope", c.rope}, {"at", Sec(c.at)}});
  return out;
}

std::string PlanText(const std::vector<hs::PlannedCut>& plan) {
  std::string out;
  char buf[96];
  for (const auto& c : plan) {
    std::snprintf(buf, sizeof buf, "%s%s@%.2f", out.empty() ? "" : " ", c.rope.c_str(), c.at);
    out += buf;
  }
  return out.empty() ? "no cut" : out;
}

// A missing window becomes a JSON null, so the key stays in the output and a reader need not test
// whether it exists.
nlohmann::json WindowJson(const std::optional<hs::Window>& w) {
  if (!w) return nullptr;
  return {{"before", PlanJson(w->before)}, {"rope", w->rope}, {"from", Sec(w->from)},
          {"to", Sec(w->to)},                 {"width", Sec(w->width)}, {"open", w->open}};
}

std::string WindowText(const std::optional<hs::Window>& w) {
  if (!w) return "none";
  char buf[160];
  // The string PlanText returns is a temporary that lives until this whole statement ends, so its
  // c_str() stays valid during the call.
  std::snprintf(buf, sizeof buf, "%.2f s%s: %s@%.2f-%.2f%s%s", w->width, w->open ? " (open)" : "",
                w->rope.c_str(), w->from, w->to, w->before.empty() ? "" : " after ",
                w->before.empty() ? "" : PlanText(w->before).c_str());
  return buf;
}

// Uses the steady clock, so a change of the system time during a long search cannot distort the
// duration.
double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Stages the level, reads the options, lets hs::Solve search and then reports its solution as JSON
// or text. The level is staged before the options are read, so an unusable level is reported ahead
// of a bad option.
int Solve(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  const hs::StagedLevel staged(DataDir(), args[0]);
  if (!staged.error().empty()) {
    std::fprintf(stderr, "hs-level: %s: %s\n", args[0].c_str(), staged.error().c_str());
    return 1;
  }
  // From here on the staged name and staged.dataDir() are used together, for the simulator as well
  // as the messages, in place of the word the user typed.
  const std::string level = staged.level();
  bool json = false;
  std::string replayFile;
  hs::SearchOptions options;
  // Set before the loop so that --jobs can override it; the usage text names the same default.
  options.jobs = 4;
  for (size_t i = 1; i < args.size(); ++i) {
    bool bad = false;
    if (args[i] == "--json") {
      json = true;
    } else if (args[i] == "--replay" && i + 1 < args.size()) {
      // The file name is consumed here. A --replay that ends the line fails the size test above,
      // falls through to SearchOption and is refused there, which leads to the usage text.
      replayFile = args[++i];
    } else if (args[i] == "--full") {
      // Keeps the search going past a win that collects everything, the early stop that is
      // reported as stoppedEarly.
      options.stopAtRank = -2;
    } else if (!SearchOption(args, i, options, &bad) || bad) {
      return Usage();
    }
  }
  // Progress lines go to stderr too, so the engine's log is kept out of them.
  hs::SetLogToStderr(false);
  hs::LevelSim sim(staged.dataDir());
  const auto start = std::chrono::steady_clock::now();
  hs::Solution s = hs::Solve(sim, level, options, [&](const std::string& line) {
    // Progress never goes to stdout, so the result there can be piped on its own; with --json it
    // is dropped altogether.
    if (!json) std::fprintf(stderr, "%s: %s\n", level.c_str(), line.c_str());
  });
  const double seconds = Since(start);
  // Staging can succeed and the level still fail to load in the simulator, so this second check
  // comes before any figure of the result is used.
  if (!s.result.loaded) {
    std::fprintf(stderr, "hs-level: %s: %s\n", level.c_str(), s.result.error.c_str());
    return 1;
  }
  // Without a win the file is not opened, so a replay from an earlier run survives a failed
  // search.
  if (!replayFile.empty() && s.found) {
    std::ofstream out(replayFile);
    out << s.replay.dump(2) << "\n";
    // A stream that failed to open stays failed through the writes, so this single test after them
    // also covers the open.
    if (!out) {
      std::fprintf(stderr, "hs-level: cannot write %s\n", replayFile.c_str());
      return 1;
    }
  }
  if (json) {
    nlohmann::json cuts = nlohmann::json::array();
    // These are the cuts as played, with the link that was hit; the "plan" key holds the cuts as
    // they were planned, by rope and time only.
    for (const auto& c : s.result.cuts) cuts.push_back({{"rope", c.rope}, {"at", Sec(c.at)}, {"link", c.link}});
    nlohmann::json rates = nlohmann::json::object();
    // JSON object keys must be strings, so a rate of 60 is stored under "60".
    for (const auto& [fps, ok] : s.frameRates) rates[std::to_string(fps)] = ok;
    // dump() without an indent puts the whole object on one line, so the output of several runs
    // can be read line by line. The object is written for a search without a win as well, with
    // "win" false.
    std::cout << nlohmann::json{{"level", level},
                                {"win", s.found},
                                {"flowers", s.result.flowers},
                                {"super", s.result.superFlower},
                                {"complete", s.complete},
                                {"winAt", Sec(s.result.winAt)},
                                {"plan", PlanJson(s.plan)},
                                {"cuts", cuts},
                                {"window", WindowJson(s.window)},
                                {"verified", s.verified},
                                {"frameRates", rates},
                                {"horizon", s.horizon},
                                {"simulations", s.simulations},
                                {"truncated", s.truncated},
                                {"stoppedEarly", s.stoppedEarly},
                                {"seconds", seconds},
                                {"replay", s.replay}}
                     .dump()
              << "\n";
  } else if (!s.found) {
    std::printf("%s: no solution with cuts up to %.1f s (%d runs, %.1f s)%s\n", level.c_str(), s.horizon,
                s.simulations, seconds, s.truncated ? "; the search stopped at its budget" : "");
  } else {
    std::printf("%s: win at %.2f s with %d flower%s%s (%d runs, %.1f s)%s\n", level.c_str(), s.result.winAt,
                s.result.flowers, s.result.flowers == 1 ? "" : "s", s.result.superFlower ? " and the super flower" : "",
                s.simulations, seconds, s.truncated ? "; the search stopped at its budget" : "");
    for (const auto& c : s.result.cuts) std::printf("  cut %s at %.2f s (link %d)\n", c.rope.c_str(), c.at, c.link);
    if (s.result.cuts.empty()) std::printf("  no cut needed\n");
    if (s.window) std::printf("  window %s\n", WindowText(s.window).c_str());
    std::string rates;
    for (const auto& [fps, ok] : s.frameRates) {
      char rate[32];
      // The failing case is in capitals to stand out: a plan that holds at 60 but not at 30 shows
      // "30 NO" and "60 yes".
      std::snprintf(rate, sizeof rate, " %d %s", fps, ok ? "yes" : "NO");
      rates += rate;
    }
    std::printf("  replay %s (same outcome at fps:%s)\n", s.verified ? "verified" : "NOT verified", rates.c_str());
    if (s.stoppedEarly) {
      std::printf("  (the search stopped at a win that collects everything, so the window may go on past what\n"
                  "  it saw; --full searches on)\n");
    }
  }
  // Success needs both a win and a verified replay, and the rule is the same with --json, so a
  // script can go by the exit status alone.
  return s.found && s.verified ? 0 : 1;
}

// Works in two stages: hs::Explore runs the simulations, then hs::Sweep turns that exploration
// into counts, shares and windows. The exit status tells only whether the figures could be made; a
// level without a winning plan still returns 0.
int Sweep(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  const hs::StagedLevel staged(DataDir(), args[0]);
  if (!staged.error().empty()) {
    std::fprintf(stderr, "hs-level: %s: %s\n", args[0].c_str(), staged.error().c_str());
    return 1;
  }
  const std::string level = staged.level();
  bool json = false;
  hs::SearchOptions options;
  options.jobs = 4;
  for (size_t i = 1; i < args.size(); ++i) {
    bool bad = false;
    if (args[i] == "--json") {
      json = true;
    } else if (!SearchOption(args, i, options, &bad) || bad) {
      // The solve command's --replay and --full are not known here: SearchOption returns false for
      // them, so they end in the usage text.
      return Usage();
    }
  }
  hs::SetLogToStderr(false);
  hs::LevelSim sim(staged.dataDir());
  const auto start = std::chrono::steady_clock::now();
  const hs::Exploration e = hs::Explore(sim, level, options, [&](const std::string& line) {
    if (!json) std::fprintf(stderr, "%s: %s\n", level.c_str(), line.c_str());
  });
  const double seconds = Since(start);
  if (!e.facts.loaded) {
    std::fprintf(stderr, "hs-level: %s: %s\n", level.c_str(), e.facts.error.c_str());
    return 1;
  }
  // Takes options.fine from the same options the exploration ran with; passing another value here
  // would evaluate the runs with a setting they were not made with.
  const hs::SweepFigures f = hs::Sweep(e, options.fine);
  if (json) {
    // "inferred" is the number of plans that were not played: 500 plans with 420 simulated leave
    // 80. The counts are unsigned, so the subtraction relies on simulated never being larger than
    // plans.
    std::cout << nlohmann::json{{"level", level},
                                {"horizon", e.horizon},
                                {"ropes", e.facts.ropes},
                                {"plans", f.plans},
                                {"simulated", f.simulated},
                                {"inferred", f.plans - f.simulated},
                                {"refined", f.refined},
                                {"inexact", f.inexact},
                                {"wins", f.wins},
                                {"threeFlowerWins", f.threeFlowerWins},
                                {"winShare", f.winShare},
                                {"threeFlowerShare", f.threeFlowerShare},
                                {"winWindows", f.winWindows},
                                {"threeFlowerWindows", f.threeFlowerWindows},
                                {"narrowestWin", WindowJson(f.narrowestWin)},
                                {"widestWin", WindowJson(f.widestWin)},
                                {"narrowestThreeFlower", WindowJson(f.narrowestThreeFlower)},
                                {"widestThreeFlower", WindowJson(f.widestThreeFlower)},
                                {"restFrom", e.restFrom},
                                {"earliestOutcome", f.earliestDecision},
                                {"decidesAlone", e.decidesAt},
                                {"collectsAlone", e.collectsAlone},
                                {"simulations", e.simulations},
                                {"truncated", e.truncated},
                                {"seconds", seconds}}
                     .dump()
              << "\n";
  } else {
    std::printf("%s: %zu plans with cuts up to %.1f s (%zu played, %zu copied from rest, %zu refinement runs; %.1f s)%s\n",
                level.c_str(), f.plans, e.horizon, f.simulated, f.plans - f.simulated, f.refined, seconds,
                e.truncated ? "; the search stopped at its budget" : "");
    // The shares are fractions of 1, so 0.125 is printed as 12.5%; the JSON output keeps the
    // fraction.
    std::printf("  win: %.1f%% of plans (%zu); with 3 flowers: %.1f%% (%zu)\n", 100.0 * f.winShare, f.wins,
                100.0 * f.threeFlowerShare, f.threeFlowerWins);
    std::printf("  narrowest winning window %s\n", WindowText(f.narrowestWin).c_str());
    std::printf("  widest winning window %s\n", WindowText(f.widestWin).c_str());
    std::printf("  narrowest 3-flower window %s\n", WindowText(f.narrowestThreeFlower).c_str());
    std::printf("  widest 3-flower window %s\n", WindowText(f.widestThreeFlower).c_str());
    if (f.inexact > 0) std::printf("  %zu plans had a swipe that did not cut exactly its rope\n", f.inexact);
    // An object that is collected with no cut at all is listed as a fault of the level, but it
    // leaves the exit status at 0.
    for (const auto& name : e.collectsAlone) std::printf("  fault: %s is collected without any input\n", name.c_str());
  }
  return 0;
}

// Plays one plan of cuts and tells what happened: "hs-level try Level_1_2 RopeL@0.2 RopeR@2.2".
int Try(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  std::vector<hs::PlannedCut> plan;
  std::string replayFile;
  hs::RunOptions runOptions;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--replay" && i + 1 < args.size()) {
      replayFile = args[++i];
      continue;
    }
    if (args[i] == "--trace") {
      runOptions.trace = true;
      continue;
    }
    const size_t at = args[i].find('@');
    if (at == std::string::npos || at == 0) return Usage();
    char* end = nullptr;
    const double t = std::strtod(args[i].c_str() + at + 1, &end);
    // Time 0 is allowed. The negated comparison refuses NaN along with negative times.
    if (*end != '\0' || !(t >= 0.0)) return Usage();
    // Cuts are kept in the order they were typed; nothing is sorted here.
    plan.push_back({args[i].substr(0, at), t});
  }
  hs::SetLogToStderr(false);
  // Comes after the whole plan has been read, so a mistyped cut ends the command before the level
  // is staged.
  const hs::StagedLevel staged(DataDir(), args[0]);
  if (!staged.error().empty()) {
    std::fprintf(stderr, "hs-level: %s: %s\n", args[0].c_str(), staged.error().c_str());
    return 1;
  }
  const std::string level = staged.level();
  hs::LevelSim sim(staged.dataDir());
  const hs::SimResult r = sim.Run(level, plan, runOptions);
  if (!r.loaded) {
    std::fprintf(stderr, "hs-level: %s\n", r.error.c_str());
    return 1;
  }
  // Plays the recorded result again at the simulator's own frame rate, so it needs r from the run
  // above and must follow it.
  const bool verified = sim.Reproduces(level, r, sim.fps());
  // A win is tested before a loss, so a result with both flags set would read "win".
  std::printf("%s after %.2f s: %s, %d flower%s%s\n", level.c_str(), r.simulated,
              r.win ? "win" : (r.lose ? "lost" : "no outcome"), r.flowers, r.flowers == 1 ? "" : "s",
              r.superFlower ? " and the super flower" : "");
  // These lines concern cuts of the plan that met a problem, while the events below tell what
  // happened in the level.
  for (const auto& f : r.faults) std::printf("  planned cut %s@%.2f: %s\n", f.rope.c_str(), f.at, f.what.c_str());
  for (const auto& e : r.events) std::printf("  %s\n", e.c_str());
  std::printf("  replay %s\n", verified ? "verified: it gives the same outcome" : "NOT verified: it gives another outcome");
  // Unlike in the solve command, the replay is written whatever the outcome, so a losing plan can
  // be recorded and watched as well.
  if (!replayFile.empty()) {
    std::ofstream out(replayFile);
    out << r.replay.dump(2) << "\n";
  }
  // The same rule as in Solve: status 0 needs a win whose replay gave the same outcome.
  return r.win && verified ? 0 : 1;
}

int Render(const std::vector<std::string>& args) {
  if (args.size() < 2) return Usage();
  // The picture is taken half a second in unless --at names another moment.
  double at = 0.5;
  // Recognised only directly after the picture's name and with its value as the last word.
  if (args.size() == 4 && args[2] == "--at") at = std::atof(args[3].c_str());
  const hs::StagedLevel staged(DataDir(), args[0]);
  if (!staged.error().empty()) {
    std::fprintf(stderr, "hs-level: %s: %s\n", args[0].c_str(), staged.error().c_str());
    return 1;
  }
  if (!hs::RenderLevelPicture(staged.dataDir(), staged.level(), args[1], at)) {
    std::fprintf(stderr, "hs-level: no picture was written to %s\n", args[1].c_str());
    return 1;
  }
  return 0;
}

}  // namespace

// Settles the data folder first, then takes the command word off the list and hands the remaining
// words to that command, whose result becomes the exit status.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Any command may start with --assets DIR: the data folder, found as the game finds it otherwise.
  std::filesystem::path assets;
  // Looked for only in first place; after the command word it would be passed on as one of the
  // command's own arguments.
  if (!args.empty() && args[0] == "--assets") {
    if (args.size() < 2 || args[1].empty()) return Usage();
    assets = args[1];
    // Removes the option and its value together, so args[0] is the command from here on.
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return Usage();
  const hs::DataResolution data = hs::ResolveDataPaths(hs::DataSearch::FromProcess(assets));
  if (!data.paths) {
    std::fprintf(stderr, "hs-level: %s\n", data.error.c_str());
    return 1;
  }
  // Must happen before any command runs, because DataDir() reads the folder back from these global
  // paths.
  hs::SetGameDataPaths(*data.paths);
  const std::string command = args[0];
  // Each command now finds its own first operand at args[0]: "solve Level_1_2 --json" leaves
  // "Level_1_2" and "--json".
  args.erase(args.begin());
  if (command == "validate") {
    hs::SetLogToStderr(false);
    // Matters for files outside the data folder's scenes, since ValidateFile checks those scenes
    // as shipped levels anyway.
    bool shipped = false;
    std::vector<std::string> files;
    for (const auto& a : args) {
      if (a == "--shipped") {
        shipped = true;
      } else {
        // Any word other than --shipped counts as a file, so the flag may stand before, between or
        // after the names.
        files.push_back(a);
      }
    }
    if (files.empty()) {
      // These are bare names, which ValidateFile takes as scenes of the data folder.
      for (const auto& name : hs::ShippedLevels(DataDir())) files.push_back(name);
    }
    // Counts lines, one for each fault, and not the files that have them.
    int faults = 0;
    for (const auto& f : files) {
      for (const auto& line : hs::ValidateFile(DataDir(), f, shipped)) {
        std::printf("%s\n", line.c_str());
        ++faults;
      }
    }
    // The summary is printed only when there is no fault; otherwise the output consists of fault
    // lines alone.
    if (faults == 0) std::printf("%zu level%s valid\n", files.size(), files.size() == 1 ? "" : "s");
    return faults == 0 ? 0 : 1;
  }
  if (command == "solve") return Solve(args);
  if (command == "render") return Render(args);
  if (command == "try") return Try(args);
  if (command == "sweep") {
    for (const auto& a : args) {
      // The flag may stand anywhere among the arguments, and the list is passed on with it still
      // inside.
      if (a == "--all") return hs::SweepAllCommand(args);
    }
    return Sweep(args);
  }
  if (command == "sheet") return hs::SheetCommand(args);
  if (command == "check-all") return hs::CheckAllCommand(args);
  // Reached by a command word that matched none of the names above.
  return Usage();
}
