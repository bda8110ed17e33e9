// hs-bot: plays the whole game from the splash as a player moves through it, headless and as fast
// as the virtual clock allows. It only looks at what is on the screen (menus shown, the shutter,
// the level's state, the event log) and acts through the same input paths a replay uses: clicks
// on interface objects by path, key presses, touch swipes in world space and application pause.
//
// A level is won by playing its committed win replay shifted to the level's start; sometimes it
// is lost first (its committed lose replay, or a random cut plan), paused and resumed, left to
// the map and entered again, or skipped with the skip video after losses. Between levels the bot
// visits the tree, the settings (a language change, the sound switches) and watches the
// extra-star video of the clip back end.
//
// What it checks: after every level scene is unloaded, the live objects and components outside
// the level are back to the baseline the main scene had; resident memory from round to round;
// at the end every `save` event's stars are in the store.
#pragma once

#include "platform/engine/Engine.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace hs {

namespace bot {

struct LevelId {
  int stage = 1;
  int level = 1;
  std::string Name() const;  // "Level_1_3"
  bool operator==(const LevelId& o) const { return stage == o.stage && level == o.level; }
  bool operator<(const LevelId& o) const { return stage != o.stage ? stage < o.stage : level < o.level; }
};

struct BotOptions {
  std::uint64_t seed = 1;
  int rounds = 1;
  double wallSeconds = 0.0;  ///< stop after this much wall-clock time (0: no limit)
  std::vector<int> worlds = {1, 2, 3, 4, 5};
  std::string replaysDir;  ///< the committed replays (Level_S_N.win.json, .lose.json)
  // How often the bot does what players do besides winning (chances per level).
  double loseChance = 0.25;
  double pauseChance = 0.2;
  double exitChance = 0.15;      ///< from the win panel back to the map, then in again
  double restartChance = 0.1;    ///< restart from the pause menu or the in-level drawer
  double extraStarChance = 0.5;  ///< the one-more-star video when a star is missing and one is ready
  double skipChance = 0.06;      ///< lose three times and take the skip video
  double tourChance = 0.2;       ///< a visit to the tree or the settings between levels
  /// Game seconds the bot waits, at most, for anything it expects before it calls the run stuck.
  double stuckSeconds = 40.0;
  /// When above 0: after the first round, resident memory may move at most this many KiB from
  /// one round's end to the next (the Release build; the sanitizers' memory grows by design).
  long long rssStepKb = 0;
  bool verbose = false;
};

/// Counts of what lives in the engine: every object and component of the loaded scenes.
struct LiveCount {
  long long objects = 0;
  long long components = 0;
  bool operator==(const LiveCount& o) const { return objects == o.objects && components == o.components; }
};

struct UnloadCheck {
  std::string scene;
  LiveCount after;   ///< outside the level scenes, once the level is gone
  bool atBaseline = false;
};

struct BotReport {
  int roundsDone = 0;
  int levelsPlayed = 0;  ///< level starts (every attempt)
  int wins = 0;
  int losses = 0;
  int restarts = 0;      ///< restarts asked for by the bot (R, drawer, pause menu, win panel)
  int skips = 0;
  int pauses = 0;
  int exits = 0;         ///< back to the map from a level or the win panel
  int videos = 0;        ///< rewarded videos watched to the end
  int languageChanges = 0;
  int soundToggles = 0;
  int winReplayMisses = 0;  ///< a win replay that did not win in the flow (the level was played again)
  std::map<std::string, int> menusOpened;  ///< menu_shown by menu
  std::vector<std::string> problems;       ///< what failed a check; empty when the run is clean
  /// Star doors found closed ("Level_3_1: 57/70"): not a fault, the player lacked stars; the bot
  /// then does what such a player can, restarts until the skip video is offered.
  std::vector<std::string> closedDoors;
  std::vector<UnloadCheck> unloads;
  LiveCount baseline;
  bool haveBaseline = false;
  long long peakRssKb = 0;
  long long finalRssKb = 0;
  std::vector<long long> rssAfterRound;  ///< resident set at the end of each round
  long long frames = 0;
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;
  int savesChecked = 0;
  bool stuck = false;

  bool ok() const { return problems.empty() && !stuck; }
  nlohmann::json ToJson() const;
  std::string ToText() const;
};

/// Resident set size of this process in KiB (0 when /proc is not there).
long long ResidentKb();

/// Live objects and components of every loaded scene but those whose names start with "Level_".
LiveCount CountOutsideLevels(Engine& engine);

/// The shipped levels of a data folder among `worlds`, in play order.
std::vector<LevelId> ShippedLevels(const std::string& scenesDir, const std::vector<int>& worlds);

/// The player at the controls: an engine system that must be added before every other, so its
/// inputs reach the input layer before the input system takes the frame's snapshot. Load the
/// splash and tick the engine until `done()`.
class BotDriver : public EngineSystem {
 public:
  virtual bool done() const = 0;
  /// Takes the last memory reading; call once the rounds are over.
  virtual void Finish() = 0;
  virtual const BotReport& report() const = 0;
  /// Every `save` event seen, in order.
  virtual const std::vector<nlohmann::json>& saves() const = 0;
};

std::unique_ptr<BotDriver> MakeBot(const BotOptions& options, std::vector<LevelId> levels);

/// Checks every `save` event seen against the installed store: each earned star is kept.
/// Returns the problems found (empty when all are kept).
std::vector<std::string> CheckSaves(const std::vector<nlohmann::json>& saves);

}  // namespace bot
}  // namespace hs
