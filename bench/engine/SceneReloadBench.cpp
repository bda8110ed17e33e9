// What starting a level costs: the single-mode load a restart does (the old level taken down,
// the new one read, built and brought to life), once with the level's file already read by an
// earlier load of it, once as the first load of the level in the process (every cache dropped).
// Level_4_18 is one of the levels whose blobs fall off the screen and restart many times in a
// run; Level_1_1 is the smallest level.
#include <benchmark/benchmark.h>

#include "bench/HeadlessLevel.h"
#include "platform/engine/SceneLoader.h"

#include <string>

namespace hs {
namespace {

const char* const kLevels[] = {"Level_4_18", "Level_1_1"};

void RunLoads(benchmark::State& state, bool dropCaches) {
  const std::string level = kLevels[state.range(0)];
  state.SetLabel(level);
  WithHeadlessLevel({}, level, 3, [&](Engine& engine) {
    for (auto _ : state) {
      if (dropCaches) SceneLoader::ClearCache();
      if (!engine.scenes().LoadSceneNow(level, LoadSceneMode::Single)) {
        state.SkipWithError("the level did not load");
        break;
      }
    }
  });
}

void BM_SceneRestart(benchmark::State& state) { RunLoads(state, false); }
void BM_SceneFirstLoad(benchmark::State& state) { RunLoads(state, true); }
BENCHMARK(BM_SceneRestart)->ArgName("level")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneFirstLoad)->ArgName("level")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hs
