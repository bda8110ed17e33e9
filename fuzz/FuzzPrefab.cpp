// Prefab instantiation: the bytes are data/prefabs/Fuzz.json (beside the shipped prefabs it may
// name), instantiated live at run time as rope links and hearts are, then destroyed.
#include "app/GameRegistry.h"
#include "fuzz/FuzzSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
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
  hs::fuzz::WriteInput(hs::fuzz::DataDir() / "prefabs" / "Fuzz.json", data, size);
  hs::SceneLoader::ClearCache();  // the file changed
  engine->scenes().SetActiveScene(engine->scenes().CreateScene("Fuzz"));
  hs::SceneLoader::InstantiatePrefab(*engine, "Fuzz", {1.0f, 2.0f}, 30.0f, nullptr);
  engine->scenes().UnloadEverything();
  return 0;
}
