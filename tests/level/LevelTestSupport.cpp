#include "tests/level/LevelTestSupport.h"

#include "core/GameRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Systems.h"
#include "platform/engine/DataPaths.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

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

fs::path& FixtureRoot() {
  static fs::path root;
  return root;
}

void RemoveFixtureRoot() {
  std::error_code ignored;
  // remove_all does not follow the links: only the folder of links goes.
  if (!FixtureRoot().empty()) fs::remove_all(FixtureRoot(), ignored);
}

}  // namespace

std::string LevelFixtureData() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/hs-level-tests-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a folder for the level fixtures");
    FixtureRoot() = pattern;
    std::atexit(RemoveFixtureRoot);
    const fs::path data = hs::GameDataPaths().data;
    for (const auto& entry : fs::directory_iterator(data)) {
      if (entry.path().filename() == "scenes") continue;
      fs::create_directory_symlink(entry.path(), FixtureRoot() / entry.path().filename());
    }
    fs::create_directory_symlink(fs::absolute(fs::path(HS_TEST_FIXTURES) / "level" / "data" / "scenes"),
                                 FixtureRoot() / "scenes");
    return FixtureRoot().string();
  }();
  return dir;
}

LevelEngine::LevelEngine(const std::string& dataDir, double frameSeconds)
    : engine_(LevelConfig(dataDir, frameSeconds)) {
  SetLogToStderr(false);
  Prefs::Install(&store_);
  systems_ = SystemFactories::CreateAll(engine_);
}

LevelEngine::~LevelEngine() {
  for (auto& s : systems_) s->Shutdown(engine_);
  for (auto& s : systems_) engine_.RemoveSystem(s.get());
  systems_.clear();
  Prefs::Install(nullptr);
  SetLogToStderr(true);
}

bool LevelEngine::Load(const std::string& scene) {
  auto op = engine_.scenes().LoadScene(scene, LoadSceneMode::Single);
  engine_.Tick();
  return op->isDone() && op->succeeded();
}

void LevelEngine::Run(double seconds) {
  const double end = now() + seconds - 1e-9;
  while (now() < end) engine_.Tick();
}

bool LevelEngine::RunUntil(std::string_view kind, double seconds) {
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
