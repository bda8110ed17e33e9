// hs-bot: plays the whole game from the splash, headless, through the real menus and input path,
// for as many rounds as asked, and reports what it did and what it found (see docs/soak.md).
#include "app/GameRegistry.h"
#include "platform/engine/DataPaths.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Systems.h"
#include "platform/storage/PrefStore.h"
#include "tools/bot/Bot.h"
#include "tools/bot/StoreCheck.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* kUsage =
    "usage: hs-bot [--seed N] [--rounds N] [--minutes M] [--worlds 1,2,...] [--fps N]\n"
    "              [--data-dir DIR] [--events FILE] [--report FILE] [--replays DIR] [--memory-step-mb N]\n"
    "              [--verbose]\n"
    "       hs-bot --check-store DIR --events FILE\n"
    "Plays the game from the splash through its menus, headless. Saves go to --data-dir (default:\n"
    "a fresh folder under /tmp, removed at the end). Exit status 0 for a clean run, 1 when a check\n"
    "failed or the run got stuck, 2 for a usage error.\n"
    "--check-store looks at a store a killed run left in DIR: SQLite's integrity check, and every\n"
    "`save` event of the run's event log FILE kept in it (exit status 1 when not).\n";

// The parsed command line. An empty string means the option was not given: main then picks a fresh
// save folder, writes no event log or report, and plays instead of checking a store.
struct Args {
  hs::bot::BotOptions bot;
  int fps = 60;
  std::string dataDir, events, report, checkStore;
};

// Accepts the text only when stoll used all of it: "12x" stops after 2 of 3 characters and is
// refused. Empty text and numbers too large for long long make stoll throw, which ends in the same
// empty result as a value out of range.
std::optional<long long> Number(const std::string& s, long long lo, long long hi) {
  try {
    std::size_t used = 0;
    const long long v = std::stoll(s, &used);
    if (used != s.size() || v < lo || v > hi) return std::nullopt;
    return v;
  } catch (...) {
    return std::nullopt;
  }
}

// Reads the options from left to right, a later one replacing an earlier one of the same name. An
// empty result comes with the reason in `error`, which main prints above the usage text.
std::optional<Args> Parse(const std::vector<std::string>& a, std::string* error) {
  Args out;
  out.bot.replaysDir = HS_BOT_REPLAYS_DIR;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::string& k = a[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= a.size()) {
        *error = k + " needs a value";
        return std::nullopt;
      }
      // Moves the loop's index onto the value, so the loop's own step then passes it. `k` was
      // bound to the option's element before this and still names the option in messages.
      return a[++i];
    };
    auto number = [&](long long lo, long long hi) -> std::optional<long long> {
      auto v = value();
      // value() has already written its own message here, so it must not be replaced by the range
      // message below.
      if (!v) return std::nullopt;
      auto n = Number(*v, lo, hi);
      if (!n) *error = k + ": expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
      return n;
    };
    if (k == "--seed") {
      auto n = number(0, 1LL << 62);
      if (!n) return std::nullopt;
      out.bot.seed = static_cast<std::uint64_t>(*n);
    } else if (k == "--rounds") {
      auto n = number(1, 100000);
      if (!n) return std::nullopt;
      out.bot.rounds = static_cast<int>(*n);
    } else if (k == "--minutes") {
      auto n = number(1, 100000);
      if (!n) return std::nullopt;
      out.bot.wallSeconds = static_cast<double>(*n) * 60.0;
    } else if (k == "--memory-step-mb") {
      auto n = number(1, 100000);
      if (!n) return std::nullopt;
      // The option is in MiB and the limit in KiB: 5 becomes 5120.
      out.bot.rssStepKb = *n * 1024;
    } else if (k == "--fps") {
      auto n = number(10, 1000);
      if (!n) return std::nullopt;
      out.fps = static_cast<int>(*n);
    } else if (k == "--worlds") {
      auto v = value();
      if (!v) return std::nullopt;
      // The list replaces the default of all five worlds rather than adding to it.
      out.bot.worlds.clear();
      std::stringstream ss(*v);
      std::string part;
      // An empty piece in the middle, as in "1,,2", is refused by Number, while an empty value
      // gives no piece at all and is caught by the check after the loop.
      while (std::getline(ss, part, ',')) {
        auto n = Number(part, 1, 5);
        if (!n) {
          *error = "--worlds: expected world numbers 1 to 5 separated by commas";
          return std::nullopt;
        }
        out.bot.worlds.push_back(static_cast<int>(*n));
      }
      if (out.bot.worlds.empty()) {
        *error = "--worlds: no world given";
        return std::nullopt;
      }
    } else if (k == "--data-dir" || k == "--events" || k == "--report" || k == "--replays") {
      // Four options that take plain text share this branch; the nested choice below picks the
      // string to assign.
      auto v = value();
      if (!v) return std::nullopt;
      (k == "--data-dir" ? out.dataDir : k == "--events" ? out.events : k == "--report" ? out.report
                                                                                     : out.bot.replaysDir) = *v;
    } else if (k == "--check-store") {
      auto v = value();
      if (!v) return std::nullopt;
      out.checkStore = *v;
    } else if (k == "--verbose") {
      out.bot.verbose = true;
    } else if (k == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else {
      *error = "unknown option " + k;
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto args = Parse(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!args) {
    std::fprintf(stderr, "hs-bot: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  // Checking a store needs neither game data nor an engine, so it is done and answered before
  // either is set up.
  if (!args->checkStore.empty()) {
    if (args->events.empty()) {
      std::fprintf(stderr, "hs-bot: --check-store needs the killed run's --events FILE\n");
      return 2;
    }
    const auto r = hs::bot::CheckKilledStore(args->checkStore, args->events);
    std::printf("store %s, %d saves in the log%s\n", r.intact ? "intact" : "DAMAGED", r.savesInLog,
                r.problems.empty() ? ", all kept" : "");
    for (const auto& p : r.problems) std::printf("  problem: %s\n", p.c_str());
    // The status follows the problem list, not only `intact`: a whole store that lost a logged
    // save also gives 1.
    return r.problems.empty() ? 0 : 1;
  }
  const hs::DataResolution data = hs::ResolveDataPaths(hs::DataSearch::FromProcess(""));
  if (!data.paths) {
    std::fprintf(stderr, "hs-bot: %s\n", data.error.c_str());
    return 3;
  }
  hs::SetGameDataPaths(*data.paths);
  const auto levels = hs::bot::ShippedLevels((std::filesystem::path(data.paths->data) / "scenes").string(),
                                             args->bot.worlds);
  if (levels.empty()) {
    std::fprintf(stderr, "hs-bot: no shipped level in the worlds asked for\n");
    return 2;
  }

  // Saves: a folder of its own unless one is given (the kill test reuses one across runs).
  bool ownFolder = false;
  std::filesystem::path dataDir = args->dataDir;
  if (dataDir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "hs-bot-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable string, which afterwards holds the
    // real folder name.
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "hs-bot: cannot make a folder for the saves\n");
      return 2;
    }
    dataDir = pattern;
    ownFolder = true;
  }
  if (!args->events.empty() && !hs::EventLog::Open(args->events)) {
    std::fprintf(stderr, "hs-bot: cannot write the event log %s\n", args->events.c_str());
    return 2;
  }

  const auto wallStart = std::chrono::steady_clock::now();
  // Created before the engine and destroyed after it, because the engine's commit hook and the
  // game reach the store through the pointer installed in Prefs.
  auto store = std::make_unique<hs::SqlitePrefStore>(dataDir);
  hs::Prefs::Install(store.get());
  hs::RegisterGameComponents();
  hs::EngineConfig config;
  config.seed = args->bot.seed;
  config.headless = true;
  config.drawNothing = true;  // nobody looks; layout and everything the game reads still run
  // Each frame advances the game by a fixed step, whatever the machine's speed: at 60 fps, 1/60 s.
  config.virtualFrameSeconds = 1.0 / args->fps;

  hs::bot::BotReport report;
  {
    hs::Engine engine(config);
    engine.AddCommitHook([] { hs::Prefs::Commit(); });
    // The bot's inputs must reach the input layer before the input system takes the frame's snapshot.
    auto& bot = engine.AddSystem(hs::bot::MakeBot(args->bot, levels));
    hs::SystemFactories::CreateAll(engine);
    engine.scenes().LoadScene("Preloader", hs::LoadSceneMode::Single);
    while (!bot.done() && !engine.quitRequested()) engine.Tick();
    // Must come before the report is copied, since it adds the last memory reading.
    bot.Finish();
    report = bot.report();
    report.frames = engine.time().frameCount;
    report.gameSeconds = engine.time().unscaledTime;
    // Every save the game announced must be in the store.
    hs::Prefs::Commit();
    // Runs while both the store is installed and the engine is alive: the check reads the first,
    // and the bot that holds the saves belongs to the second.
    for (auto& p : hs::bot::CheckSaves(bot.saves())) report.problems.push_back(std::move(p));
    report.savesChecked = static_cast<int>(bot.saves().size());
  }
  // Commits once more for anything the engine's teardown may have written.
  hs::Prefs::Commit();
  // The pointer is withdrawn before the store behind it is destroyed.
  hs::Prefs::Install(nullptr);
  store.reset();
  hs::EventLog::Close();
  report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

  std::fputs(report.ToText().c_str(), stdout);
  if (!args->report.empty()) {
    std::ofstream out(args->report);
    out << report.ToJson().dump(2) << "\n";
  }
  // Only a folder made here is removed. One given with --data-dir stays, so that --check-store or
  // another run can use it.
  if (ownFolder) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  return report.ok() ? 0 : 1;
}
