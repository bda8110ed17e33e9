// heartstrings: the game. A window when there is a display, headless otherwise (tests, tools,
// bots, screenshots); see docs/command-line.md.
#include "app/EditorLaunch.h"
#include "app/Options.h"
#include "app/PrefsCommand.h"
#include "app/GameRegistry.h"
#include "platform/engine/DataPaths.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/Systems.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/Fonts.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

int RunGame(const hs::Options& opt) {
  if (!opt.events.empty() && !hs::EventLog::Open(opt.events)) {
    std::fprintf(stderr, "heartstrings: cannot write the event log %s\n", opt.events.c_str());
    return 2;
  }
  if (opt.eventsPrefs) hs::EventLog::EnableOptionalKind("pref", true);
  if (opt.eventsTiming) {
    hs::EventLog::SetFlushEveryLine(true);
    hs::EventLog::EnableOptionalKind("frame_shown", true);
    hs::EventLog::EnableOptionalKind("frame_time", true);
  }
  std::map<std::string, long long> counts;
  int counter = -1;
  if (opt.summary) counter = hs::EventLog::AddListener([&](const nlohmann::json& e) { ++counts[e["kind"]]; });

  bool headless = opt.headless;
  if (!headless && !DisplayAvailable()) {
    std::fprintf(stderr, "heartstrings: no display found; running headless\n");
    headless = true;
  }

  // Saves: one store for the whole run, committed at the end of every frame, on pause and at exit.
  auto store = std::make_unique<hs::SqlitePrefStore>(opt.dataDir.empty() ? hs::DefaultDataDir()
                                                                           : std::filesystem::path(opt.dataDir));
  hs::Prefs::Install(store.get());

  // Fonts are read while the window and its GL context start. A headless run draws text only
  // for a picture; without one it never asks for a font, so fontconfig's few milliseconds of
  // reading the font list (and the wait for them at exit) are spared.
  if (!headless || !opt.screenshot.empty()) hs::PrepareFonts();
  hs::RegisterGameComponents();
  hs::EngineConfig config;
  config.seed = opt.seed;
  config.settingsFile = opt.settings;
  config.headless = headless;
  config.virtualFrameSeconds = headless ? 1.0 / opt.fps : 0.0;
  config.windowWidth = opt.width;
  config.windowHeight = opt.height;
  config.fullscreen = opt.fullscreen;
  config.replayFile = opt.replay;
  config.screenshotFile = opt.screenshot;
  config.screenshotAt = opt.screenshotAt;

  int status = 0;
  {
    hs::Engine engine(config);
    engine.AddCommitHook([] { hs::Prefs::Commit(); });
    hs::SystemFactories::CreateAll(engine);
    const std::string start = opt.scene.empty() ? "Preloader" : opt.scene;
    auto load = engine.scenes().LoadScene(start, hs::LoadSceneMode::Single);

    // A headless run without a limit stops after ten seconds of game clock.
    long long frames = opt.frames;
    double seconds = opt.seconds;
    if (headless && frames < 0 && seconds < 0) seconds = 10.0;
    long long frame = 0;
    // For start-up and hitch timing (bench/start): a window frame that takes long says how long.
    const bool logSlowFrames = !headless && hs::EventLog::OptionalKindEnabled("frame_time");
    constexpr double kSlowFrameSeconds = 0.025;
    while (!engine.quitRequested()) {
      if (frames >= 0 && frame >= frames) break;
      if (seconds >= 0 && engine.time().unscaledTime >= seconds - 1e-9) break;
      const auto tickStart = std::chrono::steady_clock::now();
      engine.Tick();
      ++frame;
      if (logSlowFrames) {
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - tickStart).count();
        if (took > kSlowFrameSeconds) {
          hs::EventLog::Emit("frame_time", {{"ms", std::round(took * 10000.0) / 10.0}});
        }
      }
      // Minimised or behind another window: game time stands still, so a few frames a second
      // keep the window answering without burning a core.
      if (!headless && engine.applicationPaused()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (frame == 1 && load->isDone() && !load->succeeded()) {
        std::fprintf(stderr, "heartstrings: the scene \"%s\" could not be loaded\n", start.c_str());
        status = 1;
        break;
      }
    }
  }  // the engine shuts its systems down, commits and goes
  hs::Prefs::Commit();
  hs::Prefs::Install(nullptr);
  store.reset();
  if (counter >= 0) {
    hs::EventLog::RemoveListener(counter);
    std::printf("events by kind:\n");
    for (const auto& [kind, n] : counts) std::printf("  %-16s %lld\n", kind.c_str(), n);
  }
  hs::EventLog::Close();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "prefs") return hs::RunPrefsCommand(args);
  if (!args.empty() && args[0] == "--edit") return hs::RunEditorProgram({args.begin() + 1, args.end()});
  std::string error;
  auto opt = hs::ParseOptions(args, &error);
  if (!opt) {
    std::fprintf(stderr, "heartstrings: %s\n%s", error.c_str(), hs::UsageText().c_str());
    return 2;
  }
  if (opt->help) {
    std::fputs(hs::UsageText().c_str(), stdout);
    return 0;
  }
  if (opt->version) {
    std::printf("heartstrings %s\n", HS_VERSION);
    return 0;
  }
  // Only a broken installation stops the game here; the line says what was tried.
  const hs::DataResolution data = hs::ResolveDataPaths(hs::DataSearch::FromProcess(opt->assets));
  if (!data.paths) {
    std::fprintf(stderr, "heartstrings: %s\n", data.error.c_str());
    return 3;
  }
  hs::SetGameDataPaths(*data.paths);
  return RunGame(*opt);
}
