// hs-level: the level tool.
//   hs-level validate [FILES…]        checks levels (default: every Level_* scene); one line per fault
//   hs-level solve LEVEL [--json] [--replay FILE]   searches cuts for the best win
//   hs-level render LEVEL out.png     a picture of the level at its start
//   hs-level try LEVEL ROPE@T …       plays one plan of cuts and lists what happened
// Any command may start with --assets DIR: the data folder, found as the game finds it otherwise.
#include "app/GameRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/Systems.h"
#include "platform/storage/PrefStore.h"
#include "tools/hs-level/LevelSim.h"
#include "tools/hs-level/Solver.h"
#include "tools/hs-level/Validate.h"
#include "platform/engine/DataPaths.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: hs-level [--assets DIR] COMMAND ...\n"
               "       hs-level validate [FILES...]\n"
               "       hs-level solve LEVEL [--json] [--replay FILE] [--budget N]\n"
               "       hs-level render LEVEL OUT.png [--at SECONDS]\n"
               "       hs-level try LEVEL [ROPE@SECONDS ...] [--replay FILE]\n");
  return 2;
}

std::string LevelName(const std::string& arg) {
  return std::filesystem::path(arg).stem().string();
}

int Solve(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  const std::string level = LevelName(args[0]);
  bool json = false;
  std::string replayFile;
  hs::SolverOptions options;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--json") {
      json = true;
    } else if (args[i] == "--replay" && i + 1 < args.size()) {
      replayFile = args[++i];
    } else if (args[i] == "--budget" && i + 1 < args.size()) {
      options.budget = std::max(1, std::atoi(args[++i].c_str()));
    } else {
      return Usage();
    }
  }
  hs::SetLogToStderr(false);
  hs::LevelSim sim(hs::GameDataPaths().data.string());
  const auto start = std::chrono::steady_clock::now();
  hs::Solution s = hs::Solve(sim, level, options, [&](const std::string& line) {
    if (!json) std::fprintf(stderr, "%s: %s\n", level.c_str(), line.c_str());
  });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!s.result.loaded) {
    std::fprintf(stderr, "hs-level: %s: %s\n", level.c_str(), s.result.error.c_str());
    return 1;
  }
  const nlohmann::json& replay = s.replay;
  if (!replayFile.empty() && s.found) {
    std::ofstream out(replayFile);
    out << replay.dump(2) << "\n";
  }
  if (json) {
    nlohmann::json cuts = nlohmann::json::array();
    for (const auto& c : s.result.cuts) cuts.push_back({{"rope", c.rope}, {"at", c.at}, {"link", c.link}});
    std::cout << nlohmann::json{{"level", level},
                                {"win", s.found},
                                {"flowers", s.result.flowers},
                                {"super", s.result.superFlower},
                                {"complete", s.complete},
                                {"winAt", s.result.winAt},
                                {"cuts", cuts},
                                {"simulations", s.simulations},
                                {"verified", s.verified},
                                {"seconds", seconds},
                                {"replay", replay}}
                     .dump()
              << "\n";
  } else if (!s.found) {
    std::printf("%s: no solution (%d runs, %.1f s)\n", level.c_str(), s.simulations, seconds);
  } else {
    std::printf("%s: win at %.2f s with %d flower%s%s (%d runs, %.1f s)\n", level.c_str(), s.result.winAt,
                s.result.flowers, s.result.flowers == 1 ? "" : "s", s.result.superFlower ? " and the super flower" : "",
                s.simulations, seconds);
    for (const auto& c : s.result.cuts) std::printf("  cut %s at %.2f s (link %d)\n", c.rope.c_str(), c.at, c.link);
    if (s.result.cuts.empty()) std::printf("  no cut needed\n");
    std::printf("  replay %s\n", s.verified ? "verified at 30, 60 and 144 fps" : "not verified");
  }
  return s.found ? 0 : 1;
}

// Plays one plan of cuts and tells what happened: "hs-level try Level_1_2 RopeL@0.2 RopeR@2.2".
int Try(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  std::vector<hs::PlannedCut> plan;
  std::string replayFile;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--replay" && i + 1 < args.size()) {
      replayFile = args[++i];
      continue;
    }
    const size_t at = args[i].find('@');
    if (at == std::string::npos) return Usage();
    plan.push_back({args[i].substr(0, at), std::atof(args[i].c_str() + at + 1)});
  }
  hs::SetLogToStderr(false);
  hs::LevelSim sim(hs::GameDataPaths().data.string());
  const hs::SimResult r = sim.Run(LevelName(args[0]), plan);
  if (!r.loaded) {
    std::fprintf(stderr, "hs-level: %s\n", r.error.c_str());
    return 1;
  }
  std::printf("%s after %.2f s: %s, %d flower%s%s\n", LevelName(args[0]).c_str(), r.simulated,
              r.win ? "win" : (r.lose ? "lost" : "no outcome"), r.flowers, r.flowers == 1 ? "" : "s",
              r.superFlower ? " and the super flower" : "");
  for (const auto& e : r.events) std::printf("  %s\n", e.c_str());
  if (!replayFile.empty()) {
    std::ofstream out(replayFile);
    out << hs::LevelSim::ToReplay(r.cuts).dump(2) << "\n";
  }
  return r.win ? 0 : 1;
}

int Render(const std::vector<std::string>& args) {
  if (args.size() < 2) return Usage();
  double at = 0.5;
  if (args.size() == 4 && args[2] == "--at") at = std::atof(args[3].c_str());
  hs::RegisterGameComponents();
  hs::MemoryPrefStore store;
  hs::Prefs::Install(&store);
  hs::EngineConfig c;
  c.headless = true;
  c.screenshotFile = args[1];
  c.screenshotAt = at;
  int status = 0;
  {
    hs::Engine engine(c);
    hs::SystemFactories::CreateAll(engine);
    auto op = engine.scenes().LoadScene(LevelName(args[0]), hs::LoadSceneMode::Single);
    engine.RunSeconds(at + 0.05);
    if (!op->succeeded()) status = 1;
  }
  hs::Prefs::Install(nullptr);
  if (status == 0 && !std::filesystem::exists(args[1])) {
    std::fprintf(stderr, "hs-level: no picture was written to %s\n", args[1].c_str());
    status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::filesystem::path assets;
  if (!args.empty() && args[0] == "--assets") {
    if (args.size() < 2 || args[1].empty()) return Usage();
    assets = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return Usage();
  const hs::DataResolution data = hs::ResolveDataPaths(hs::DataSearch::FromProcess(assets));
  if (!data.paths) {
    std::fprintf(stderr, "hs-level: %s\n", data.error.c_str());
    return 1;
  }
  hs::SetGameDataPaths(*data.paths);
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "validate") {
    hs::SetLogToStderr(false);
    std::vector<std::string> names;
    for (const auto& a : args) names.push_back(LevelName(a));
    if (names.empty()) names = hs::ShippedLevels(hs::GameDataPaths().data.string());
    int faults = 0;
    for (const auto& name : names) {
      for (const auto& f : hs::ValidateLevel(hs::GameDataPaths().data.string(), name)) {
        std::printf("%s: %s\n", name.c_str(), f.c_str());
        ++faults;
      }
    }
    if (faults == 0) std::printf("%zu level%s valid\n", names.size(), names.size() == 1 ? "" : "s");
    return faults == 0 ? 0 : 1;
  }
  if (command == "solve") return Solve(args);
  if (command == "render") return Render(args);
  if (command == "try") return Try(args);
  return Usage();
}
