// What drawing a level costs, and what drawing moving bodies between physics steps adds to it:
// one frame of Level_1_5 (two soft bodies, a rope, a moving platform) at 144 frames a second
// with the headless renderer, with interpolation on (drawing asks the physics world where each
// object is seen) and off (everything is drawn where it is).
#include <benchmark/benchmark.h>

#include "app/GameRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Systems.h"
#include "platform/storage/PrefStore.h"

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
  RegisterGameComponents();
  SetLogToStderr(false);
  MemoryPrefStore store;
  Prefs::Install(&store);
  {
    EngineConfig c;
    c.headless = true;
    c.virtualFrameSeconds = 1.0 / 144.0;
    c.settingsFile = overrides;
    Engine engine(c);
    SystemFactories::CreateAll(engine);
    engine.scenes().LoadScene("Level_1_5", LoadSceneMode::Single);
    engine.RunFrames(30);
    for (auto _ : state) {
      // The level runs for about ten seconds before its outcome: start it again well before.
      if (engine.time().frameCount % 1000 == 0) {
        engine.scenes().LoadScene("Level_1_5", LoadSceneMode::Single);
      }
      engine.Tick();
    }
  }
  Prefs::Install(nullptr);
  SetLogToStderr(true);
  std::remove(overrides.c_str());
}
BENCHMARK(BM_LevelFrame)->ArgName("interpolate")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hs
