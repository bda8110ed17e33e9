// What drawing a level costs, and what drawing moving bodies between physics steps adds to it:
// one frame of Level_1_5 (two soft bodies, a rope, a moving platform) at 144 frames a second
// with the headless renderer, with interpolation on (drawing asks the physics world where each
// object is seen) and off (everything is drawn where it is).
#include <benchmark/benchmark.h>

#include "bench/HeadlessLevel.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace hs {
namespace {

void BM_LevelFrame(benchmark::State& state) {
  const bool interpolate = state.range(0) != 0;
  const std::string overrides =
      (std::filesystem::temp_directory_path() / "hs-bench-interpolate.json").string();
  std::ofstream(overrides) << "{\"physics\": {\"interpolate\": " << (interpolate ? "true" : "false") << "}}";
  EngineConfig c;
  c.virtualFrameSeconds = 1.0 / 144.0;
  c.settingsFile = overrides;
  WithHeadlessLevel(c, "Level_1_5", 30, [&](Engine& engine) {
    for (auto _ : state) {
      // The level runs for about ten seconds before its outcome: start it again well before.
      if (engine.time().frameCount % 1000 == 0) {
        engine.scenes().LoadScene("Level_1_5", LoadSceneMode::Single);
      }
      engine.Tick();
    }
  });
  std::remove(overrides.c_str());
}
BENCHMARK(BM_LevelFrame)->ArgName("interpolate")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hs
