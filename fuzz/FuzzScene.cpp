// Scene files: the bytes are data/scenes/Fuzz.json, built with every prefab expanded and every
// reference resolved, then taken down again.
#include "app/GameRegistry.h"
#include "fuzz/FuzzSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static hs::Engine* engine = [] {
    hs::fuzz::QuietProcess();
    hs::RegisterGameComponents();
    hs::EngineConfig config;
    config.dataDir = hs::fuzz::DataDir().string();
    config.drawNothing = true;
    return new hs::Engine(config);
  }();
  hs::fuzz::WriteInput(hs::fuzz::DataDir() / "scenes" / "Fuzz.json", data, size);
  hs::Scene* scene = engine->scenes().CreateScene("Fuzz");
  hs::SceneLoader::BuildScene(*engine, *scene, "Fuzz");
  engine->scenes().UnloadEverything();
  return 0;
}
