// The set-up the level benchmarks share: the game's components registered, the log quiet, the
// save in memory, and a headless engine with every system that has loaded `level` and run
// `warmFrames` frames. `body(engine)` runs the benchmark loop; everything is undone after it.
#pragma once

#include "app/GameRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Systems.h"
#include "platform/storage/PrefStore.h"

#include <string>

namespace hs {

template <class Body>
void WithHeadlessLevel(EngineConfig config, const std::string& level, int warmFrames, Body&& body) {
  RegisterGameComponents();
  SetLogToStderr(false);
  MemoryPrefStore store;
  Prefs::Install(&store);
  {
    config.headless = true;
    Engine engine(config);
    SystemFactories::CreateAll(engine);
    engine.scenes().LoadScene(level, LoadSceneMode::Single);
    engine.RunFrames(warmFrames);
    body(engine);
  }
  Prefs::Install(nullptr);
  SetLogToStderr(true);
}

}  // namespace hs
