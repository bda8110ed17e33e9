#include "tools/hs-level/Validate.h"

#include "app/GameRegistry.h"
#include "level/Blob.h"
#include "level/Flower.h"
#include "level/InputManager.h"
#include "level/Universe.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Systems.h"
#include "platform/render/Camera.h"
#include "platform/storage/PrefStore.h"

#include <algorithm>
#include <filesystem>

namespace hs {

std::vector<std::string> ShippedLevels(const std::string& dataDir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(dataDir) / "scenes", ec)) {
    const std::string stem = e.path().stem().string();
    if (e.path().extension() == ".json" && stem.rfind("Level_", 0) == 0) out.push_back(stem);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> ValidateLevel(const std::string& dataDir, const std::string& level) {
  std::vector<std::string> faults;
  RegisterGameComponents();
  MemoryPrefStore store;
  Prefs::Install(&store);
  {
    EngineConfig c;
    c.dataDir = dataDir;
    c.headless = true;
    c.drawNothing = true;
    Engine engine(c);
    SystemFactories::CreateAll(engine);
    EventRecorder events;
    auto op = engine.scenes().LoadScene(level, LoadSceneMode::Single);
    // Two frames: the load, then every component's first frame (ropes are built there).
    engine.RunFrames(2);
    for (const auto& e : events.OfKind("log")) {
      const std::string msg = e["msg"];
      // Loader and physics complaints are faults; the game's own chatter is not.
      if (msg.rfind("SCENE: ", 0) == 0 || msg.rfind("PHYSICS: ", 0) == 0 || msg.rfind("ANIM: ", 0) == 0 ||
          msg.rfind("RENDER: ", 0) == 0 || msg.rfind("ACTIONS: ", 0) == 0) {
        faults.push_back(msg);
      }
    }
    if (!op->isDone() || !op->succeeded()) {
      if (faults.empty()) faults.push_back("the level could not be loaded");
    } else {
      for (const char* tag : {"Boy", "Girl"}) {
        GameObject* o = engine.FindWithTag(tag);
        if (!o) {
          faults.push_back(std::string("no object tagged \"") + tag + "\"");
        } else if (!o->GetComponent<Blob>()) {
          faults.push_back(std::string("the object tagged \"") + tag + "\" has no Blob");
        }
      }
      if (GameObject* boy = engine.FindWithTag("Boy"); boy && boy->name() != "BlobBoy") {
        faults.push_back("the Boy must be named \"BlobBoy\" (portals test the name)");
      }
      if (GameObject* girl = engine.FindWithTag("Girl"); girl && girl->name() != "BlobGirl") {
        faults.push_back("the Girl must be named \"BlobGirl\" (portals test the name)");
      }
      bool camera = false;
      for (Universe* u : engine.FindObjectsOfType<Universe>()) camera = camera || u->GetComponent<Camera>();
      if (!camera) faults.push_back("no camera with a Universe");
      if (engine.FindObjectsOfType<InputManager>().empty()) faults.push_back("no InputManager");
      int flowers = 0, supers = 0;
      for (Flower* f : engine.FindObjectsOfType<Flower>()) {
        (f->super_flower ? supers : flowers) += 1;
        const bool tagged = f->super_flower ? f->go().CompareTag("SuperStar") : f->go().CompareTag("Flower");
        if (!tagged) faults.push_back("flower " + f->go().Path() + " is not tagged for what it is");
      }
      if (flowers > 3) faults.push_back("more than three flowers (" + std::to_string(flowers) + ")");
      if (supers > 1) faults.push_back("more than one super flower");
    }
  }
  Prefs::Install(nullptr);
  return faults;
}

}  // namespace hs
