/*
 * Sets up and steps the engine the level tests run on, and assembles the data folder it reads. The
 * constructor silences the log and installs the in-memory save store before it creates the
 * systems; the destructor undoes both settings, so the lives of two engines should not overlap.
 * Loading and running both advance through engine ticks, so game time moves only when a test asks
 * for it.
 */
#include "tests/level/LevelTestSupport.h"

#include "app/GameRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Systems.h"
#include "platform/engine/DataPaths.h"
#include "tests/TempDir.h"

#include <filesystem>

namespace hs::test {

namespace fs = std::filesystem;

namespace {

EngineConfig LevelConfig(const std::string& dataDir, double frameSeconds) {
  RegisterGameComponents();
  EngineConfig c;
  c.dataDir = dataDir;
  c.generatedDataDir = GameDataPaths().generated.string();  // the game's clips, whichever scenes
  c.virtualFrameSeconds = frameSeconds;
  c.headless = true;
  c.drawNothing = true;
  return c;
}

}  // namespace

std::string LevelFixtureData() {
  // One folder for the whole run: links to the game's data, with the fixture scenes in place of
  // the game's own.
  static const TempDir root("level-tests");
  static const std::string dir = [] {
    const fs::path data = hs::GameDataPaths().data;
    for (const auto& entry : fs::directory_iterator(data)) {
      // Leaves the name free for the fixture link below; creating a link over an existing entry
      // would throw.
      if (entry.path().filename() == "scenes") continue;
      fs::create_directory_symlink(entry.path(), root / entry.path().filename().string());
    }
    // The target is made absolute because a relative one would be resolved from the link's own
    // folder, not the working directory.
    fs::create_directory_symlink(fs::absolute(fs::path(HS_TEST_FIXTURES) / "level" / "data" / "scenes"),
                                 root / "scenes");
    return root.string();
  }();
  return dir;
}

LevelEngine::LevelEngine(const std::string& dataDir, double frameSeconds)
    : engine_(LevelConfig(dataDir, frameSeconds)) {
  SetLogToStderr(false);
  Prefs::Install(&store_);
  SystemFactories::CreateAll(engine_);
}

LevelEngine::~LevelEngine() {
  Prefs::Install(nullptr);
  SetLogToStderr(true);
}

bool LevelEngine::Load(const std::string& scene) {
  auto op = engine_.scenes().LoadScene(scene, LoadSceneMode::Single);
  engine_.Tick();
  return op->isDone() && op->succeeded();
}

void LevelEngine::Run(double seconds) {
  // The tiny slack absorbs rounding in the summed time: at 0.02 a frame, one second takes 50
  // ticks, not a 51st for a sum just short of 1.
  const double end = now() + seconds - 1e-9;
  while (now() < end) engine_.Tick();
}

bool LevelEngine::RunUntil(std::string_view kind, double seconds) {
  // Events already recorded are counted first, so only a new one ends the wait.
  const size_t before = events_.OfKind(kind).size();
  const double end = now() + seconds;
  while (now() < end) {
    engine_.Tick();
    if (events_.OfKind(kind).size() > before) return true;
  }
  return false;
}

int LevelEngine::LogCount(std::string_view line) const {
  int n = 0;
  for (const auto& e : events_.OfKind("log")) {
    if (e.value("msg", std::string()) == line) ++n;
  }
  return n;
}

}  // namespace hs::test
