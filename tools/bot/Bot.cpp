/*
 * Plays the game unattended through its own input and menus, and collects a report of what
 * happened. A driver is polled for input: it first moves running replays on, then looks at which
 * menu is shown and takes one step, such as a click, a key press or a planned level attempt,
 * before it sleeps for a while. Events from the log run the other way and keep its picture of the
 * game current: progress, wins, saves, videos and unloaded scenes. The free functions count live
 * objects, list the levels to play and compare recorded saves with the preference store.
 */
#include "tools/bot/Bot.h"

#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "core/Shutter.h"
#include "level/Door.h"
#include "level/Universe.h"
#include "menus/SwipeMenu.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/input/ReplayPlayer.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace hs::bot {

std::string LevelId::Name() const { return "Level_" + std::to_string(stage) + "_" + std::to_string(level); }

// The second field of statm counts resident pages, so 2560 pages of 4096 bytes give 2560 * 4 =
// 10240 KB. An unreadable file, as on a system without /proc, gives 0, which leaves a running peak
// as it was.
long long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long long size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

namespace {

// Counts the object itself and then its whole subtree, so a caller passes roots only; passing a
// child as well would count it twice.
void CountTree(const GameObject& o, LiveCount& c) {
  ++c.objects;
  c.components += static_cast<long long>(o.components().size());
  for (const auto& child : o.children()) CountTree(*child, c);
}

// The search is pinned to position 0, so this is a prefix test; it must match the prefix that
// LevelId::Name builds.
bool IsLevelScene(const std::string& name) { return name.rfind("Level_", 0) == 0; }

}  // namespace

// The result is comparable between two moments only because scenes that come and go are left out.
// CheckCounts relies on that to see objects left over from a level.
LiveCount CountOutsideLevels(Engine& engine) {
  LiveCount c;
  std::vector<Scene*> scenes = engine.scenes().LoadedScenes();
  if (Scene* p = engine.scenes().persistentScene()) {
    // The persistent scene is added only if the loaded list lacks it, so that its objects are not
    // counted twice.
    if (std::find(scenes.begin(), scenes.end(), p) == scenes.end()) scenes.push_back(p);
  }
  for (Scene* s : scenes) {
    // The main scene holds every menu; the level, the map and the title scenery come and go.
    if (!s || (s->name() != "Main" && s != engine.scenes().persistentScene())) continue;
    for (const auto& root : s->roots()) CountTree(*root, c);
  }
  return c;
}

// The result follows the order of the given worlds and then the level number, and the bot plays it
// in that order. Numbers without a scene file are left out: with scenes for 1_1 and 1_3 only, the
// list is those two.
std::vector<LevelId> ShippedLevels(const std::string& scenesDir, const std::vector<int>& worlds) {
  std::vector<LevelId> out;
  for (int stage : worlds) {
    for (int level = 1; level <= 18; ++level) {
      LevelId id{stage, level};
      if (std::filesystem::is_regular_file(std::filesystem::path(scenesDir) / (id.Name() + ".json"))) out.push_back(id);
    }
  }
  return out;
}

// Compares each save event with the store as it is at the time of the call. For stage 2, level 5
// and list [1,0,1] it wants stage_2_openLevel5, stage_2_star1Level5 and stage_2_star3Level5 to be
// 1. The check goes one way: a star in the store that the event does not list is no problem.
std::vector<std::string> CheckSaves(const std::vector<nlohmann::json>& saves) {
  std::vector<std::string> problems;
  for (const auto& e : saves) {
    // The event log is a file on disk: a line of the wrong shape is reported, never trusted.
    const auto whole = [&](const char* key) { return e.is_object() && e.contains(key) && e[key].is_number_integer(); };
    // The contains test must come before the indexing, because indexing a const json object with
    // an absent key is not allowed. The list may be absent, but if present it must be an array.
    if (!whole("stage") || !whole("level") || (e.contains("list") && !e["list"].is_array())) {
      problems.push_back("a save event of the wrong shape: " + e.dump());
      continue;
    }
    const int stage = e["stage"].get<int>(), level = e["level"].get<int>();
    const std::string id = std::to_string(stage) + "_" + std::to_string(level);
    // Level 1 of stage 1 is exempt, so its open key need not be in the store.
    if (Prefs::GetInt("stage_" + std::to_string(stage) + "_openLevel" + std::to_string(level)) != 1 &&
        !(stage == 1 && level == 1)) {
      problems.push_back("the save of " + id + " is not in the store: the level is not open");
    }
    const auto list = e.value("list", nlohmann::json::array());
    // Looks at three entries at most; the index is zero-based while the star number in the key
    // starts at 1. Entries that are not the integer 1 count as not earned and are passed over.
    for (std::size_t k = 0; k < list.size() && k < 3; ++k) {
      if (!list[k].is_number_integer() || list[k].get<int>() != 1) continue;
      const std::string key = "stage_" + std::to_string(stage) + "_star" + std::to_string(k + 1) + "Level" +
                              std::to_string(level);
      if (Prefs::GetInt(key) != 1)
        problems.push_back("the save of " + id + " earned star " + std::to_string(k + 1) + " but " + key + " is not 1");
    }
  }
  return problems;
}

// The nested braces become a json object only while each element is a pair that starts with a
// string; one element of another shape would turn the whole list into an array.
nlohmann::json BotReport::ToJson() const {
  nlohmann::json unloadList = nlohmann::json::array();
  for (const auto& u : unloads)
    unloadList.push_back({{"scene", u.scene}, {"objects", u.after.objects}, {"components", u.after.components},
                          {"atBaseline", u.atBaseline}});
  return {{"ok", ok()},
          {"rounds", roundsDone},
          {"levelsPlayed", levelsPlayed},
          {"wins", wins},
          {"losses", losses},
          {"restarts", restarts},
          {"skips", skips},
          {"pauses", pauses},
          {"exits", exits},
          {"videos", videos},
          {"languageChanges", languageChanges},
          {"soundToggles", soundToggles},
          {"winReplayMisses", winReplayMisses},
          {"menusOpened", menusOpened},
          {"baseline", {{"objects", baseline.objects}, {"components", baseline.components}}},
          {"unloads", unloadList},
          {"peakRssKb", peakRssKb},
          {"finalRssKb", finalRssKb},
          {"rssAfterRound", rssAfterRound},
          {"frames", frames},
          {"gameSeconds", gameSeconds},
          {"wallSeconds", wallSeconds},
          {"savesChecked", savesChecked},
          {"stuck", stuck},
          {"closedDoors", closedDoors},
          {"problems", problems}};
}

std::string BotReport::ToText() const {
  std::ostringstream o;
  o << (ok() ? "bot: clean run" : "bot: PROBLEMS") << "\n";
  o << "  rounds " << roundsDone << ", level starts " << levelsPlayed << ", wins " << wins << ", losses " << losses
    << ", restarts " << restarts << ", skips " << skips << ", pauses " << pauses << ", exits " << exits
    << ", videos " << videos << "\n";
  o << "  language changes " << languageChanges << ", sound switches " << soundToggles
    << ", win replays that missed in the flow " << winReplayMisses << "\n";
  o << "  menus opened:";
  for (const auto& [menu, n] : menusOpened) o << " " << menu << "=" << n;
  o << "\n";
  // Counts the unloads that matched, so the line below can read as, say, 40 unloads with 38 at the
  // baseline.
  int atBase = 0;
  for (const auto& u : unloads) atBase += u.atBaseline ? 1 : 0;
  o << "  live objects/components outside levels: baseline " << baseline.objects << "/" << baseline.components
    << "; after " << unloads.size() << " level unloads, " << atBase << " at the baseline\n";
  // The stored values are in KB; dividing by 1024.0 rather than 1024 keeps the fraction, so 1536
  // prints as 1.5 MiB.
  o << "  resident memory: peak " << peakRssKb / 1024.0 << " MiB, final " << finalRssKb / 1024.0 << " MiB; after each round (MiB):";
  for (long long r : rssAfterRound) o << " " << r / 1024.0;
  o << "\n";
  o << "  " << frames << " frames, " << gameSeconds << " game seconds in " << wallSeconds << " s wall; "
    << savesChecked << " saves checked against the store\n";
  if (!closedDoors.empty()) {
    o << "  star doors found closed:";
    for (const auto& d : closedDoors) o << " " << d;
    o << "\n";
  }
  for (const auto& p : problems) o << "  problem: " << p << "\n";
  if (stuck) o << "  the run got stuck\n";
  return o.str();
}

// --- the driver ----------------------------------------------------------------------------------

namespace {

// A path that finds nothing counts as not shown, so callers can ask about buttons that may not
// exist at the moment.
bool Shown(Engine& engine, const std::string& path) {
  GameObject* o = engine.Find(path);
  return o && o->activeInHierarchy();
}

// Takes a pointer to a MenuManager member, so that Decide can test its menus, even a list of them,
// through one function. A null menu counts as not shown.
bool MenuShown(Ref<Menu> MenuManager::*field) {
  Menu* m = MenuOf(field);
  return m && m->onScene;
}

}  // namespace

// A state machine with two entrances: PollInput acts on the game and OnEvent records what the game
// did. Decisions rest on the menu now shown plus a few flags carried from one look to the next, so
// an action that did not take effect is mostly just tried again at the next look.
class Bot final : public BotDriver {
 public:
  Bot(const BotOptions& options, std::vector<LevelId> levels)
      : options_(options), levels_(std::move(levels)), rng_(options.seed * 2654435761u + 17u) {
    // The listener holds a raw pointer to this object, so the bot must stay at one address and the
    // destructor has to remove the listener.
    listener_ = EventLog::AddListener([this](const nlohmann::json& e) { OnEvent(e); });
  }
  ~Bot() override { EventLog::RemoveListener(listener_); }

  bool done() const override { return done_; }
  const BotReport& report() const override { return report_; }
  const std::vector<nlohmann::json>& saves() const override { return saves_; }

  // The order matters: keys pressed at the last poll are released first, then replays feed their
  // inputs, and only then may the bot decide something new. Replays are updated even while the bot
  // sleeps or is done, since their swipes run on their own times.
  void PollInput(Engine& engine) override {
    engine_ = &engine;
    // The bot's swipes are touches, as replayed ones are (the input system decides this at its
    // start, after the bot was added).
    Input::SetTouchSupported(true);
    now_ = engine.time().unscaledTime;
    for (const std::string& key : keysUp_) Input::FeedKey(key, false);
    keysUp_.clear();
    for (auto& p : players_) p.Update(engine);
    players_.erase(std::remove_if(players_.begin(), players_.end(), [](const ReplayPlayer& p) { return p.finished(); }),
                   players_.end());
    if (done_) return;
    if (lastProgress_ < 0) lastProgress_ = now_;
    // Memory is read on one poll in 60; the others offer 0, which cannot raise the peak.
    report_.peakRssKb = std::max(report_.peakRssKb, (frame_++ % 60 == 0) ? ResidentKb() : 0);
    // The watchdog has two stages. With stuckSeconds at 60, Escape is pressed after 60 s without
    // progress, and after 60 s more the run ends as stuck. A progress event in between clears
    // nudged_ and starts over.
    if (now_ - lastProgress_ > options_.stuckSeconds) {
      if (!nudged_) {
        Note("nothing moved for " + std::to_string(options_.stuckSeconds) + " s; pressing Escape");
        Key("Escape");
        nudged_ = true;
        lastProgress_ = now_;
      } else {
        report_.stuck = true;
        report_.problems.push_back("stuck at " + std::to_string(now_) + " s (" + Where() + ")");
        done_ = true;
      }
      return;
    }
    if (now_ < wakeAt_) return;
    Decide();
  }

  // The peak is only sampled now and then, so the last reading is folded in to keep the peak from
  // falling below the final value.
  void Finish() override {
    report_.finalRssKb = ResidentKb();
    report_.peakRssKb = std::max(report_.peakRssKb, report_.finalRssKb);
  }

 private:
  // --- what the bot sees ---
  void OnEvent(const nlohmann::json& e) {
    const std::string kind = e.value("kind", "");
    // Progress is what moves the game on; menus opening and closing alone can go round in circles.
    static const char* kProgress[] = {"level_started", "win", "lose", "save", "scene_loaded", "win_menu", "ad_clip", "cut"};
    if (std::any_of(std::begin(kProgress), std::end(kProgress), [&](const char* k) { return kind == k; })) {
      lastProgress_ = now_;
      nudged_ = false;
    }
    if (kind == "menu_shown") {
      const std::string menu = e.value("menu", "?");
      ++report_.menusOpened[menu];
      // Each visit of the map or the main menu may bring a detour.
      if (menu == "StageMenu") mapTourDone_ = false;
      if (menu == "MainMenu") mainMenuTourDone_ = false;
    } else if (kind == "level_started") {
      levelStartedAt_ = e.value("t", 0.0);
      // Each start, restarts included, gets a fresh attempt; with planned back at false, InLevel
      // will make a new plan.
      attempt_ = Attempt{};
      ++report_.levelsPlayed;
      // Only a flag is set here; Decide does the counting at its next look, outside the event
      // callback.
      checkCountsNextFrame_ = true;
    } else if (kind == "win") {
      ++report_.wins;
      attempt_.decided = true;
    } else if (kind == "lose") {
      ++report_.losses;
      attempt_.decided = true;
    } else if (kind == "win_menu") {
      winMenuAt_ = now_;
    } else if (kind == "save") {
      saves_.push_back(e);
      const LevelId saved{e.value("stage", 0), e.value("level", 0)};
      // Only a save of the current target moves the list on. If Level_1_3 is the target, a save of
      // stage 1 level 3 advances next_ and clears the counters kept for that level, while a save
      // of another level or one for an extra star leaves them alone.
      if (const LevelId* t = Target(); t && *t == saved && e.value("why", "") != "extra_star") {
        ++next_;
        missesHere_ = 0;
        skipRun_ = false;
        consecutiveLosses_ = 0;
        if (next_ >= levels_.size()) roundEnding_ = true;
      }
    } else if (kind == "scene_unloaded") {
      const std::string scene = e.value("scene", "");
      // Kept until CheckCounts uses it to name the level in its result.
      if (IsLevelScene(scene)) pendingUnload_ = scene;
    } else if (kind == "ad_clip") {
      const std::string state = e.value("state", "");
      if (state == "shown") videoShowing_ = true;
      if (state == "watched") ++report_.videos;
      // Both states end the wait in Decide, but only a watched video is counted.
      if (state == "closed" || state == "watched") videoShowing_ = false;
    } else if (kind == "ad" && e.value("event", "") == "hidden") {
      videoShowing_ = false;
    } else if (kind == "language") {
      // counted where the bot asks for it
    }
  }

  // Describes the shown menus, the shutter and the level for the message about a stuck run.
  std::string Where() const {
    std::string w;
    if (MenuManager* mm = MenuManager::instance.get()) {
      for (const auto& [name, menu] : mm->screens)
        if (menu && menu->onScene) w += (w.empty() ? "" : ", ") + name;
      if (mm->shutter) {
        // Indexed by the numeric value of Shutter::State, so the names must stay in the order of
        // that enum.
        static const char* kStates[] = {"open", "closing", "closed", "opening"};
        w += std::string("; shutter ") + kStates[static_cast<int>(mm->shutter->state())];
      }
    }
    if (GameManager* gm = GameManager::instance.get())
      w += "; stage " + std::to_string(gm->currentStage) + " level " + std::to_string(gm->currentLevel);
    return w.empty() ? "nothing shown" : w;
  }

  void Note(const std::string& what) const {
    if (options_.verbose) std::fprintf(stderr, "bot %8.2f: %s\n", now_, what.c_str());
  }

  // --- what the bot does ---
  bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p; }
  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  // Measured from the current poll in unscaled time; PollInput does not call Decide before then. A
  // second call replaces the first.
  void Wait(double seconds) { wakeAt_ = now_ + seconds; }

  bool Click(const std::string& path) {
    auto* ui = engine_->GetSystem<UiSystem>();
    const bool clicked = ui && ui->ClickObject(path);
    Note((clicked ? "click " : "click (nothing) ") + path);
    return clicked;
  }
  // Only presses the key; the release is queued for the start of the next poll, so the game has a
  // chance to see it held down.
  void Key(const std::string& key) {
    Note("key " + key);
    Input::FeedKey(key, true);
    keysUp_.push_back(key);
  }
  /// Plays replay inputs with their times moved by `shift` game seconds.
  bool Play(const nlohmann::json& replay, double shift) {
    // Works on a copy, as the cached replay is used again for later attempts and must keep its own
    // times. With a shift of 35.0, an input at 1.2 is played at 36.2.
    nlohmann::json doc = replay;
    for (auto& entry : doc["inputs"]) entry["at"] = entry.value("at", 0.0) + shift;
    std::string error;
    auto player = ReplayPlayer::Parse(doc, &error);
    if (!player) {
      report_.problems.push_back("a replay could not be played: " + error);
      return false;
    }
    players_.push_back(std::move(*player));
    return true;
  }

  // For stage 1, level 5 and kind "win" the file is Level_1_5.win.json. An absent or unusable file
  // is cached too, as an empty optional, so it is looked for only once.
  std::optional<nlohmann::json> LoadReplay(const LevelId& id, const char* kind) {
    const auto key = id.Name() + "." + kind;
    if (auto it = replayCache_.find(key); it != replayCache_.end()) return it->second;
    std::ifstream in(std::filesystem::path(options_.replaysDir) / (key + ".json"));
    std::optional<nlohmann::json> doc;
    if (in) {
      // With exceptions turned off, bad json comes back as a discarded value, which is then
      // treated like an absent file.
      auto parsed = nlohmann::json::parse(in, nullptr, false);
      if (!parsed.is_discarded() && parsed.contains("inputs")) doc = parsed;
    }
    replayCache_[key] = doc;
    return doc;
  }

  // Null means that the list is used up. The pointer goes into levels_ and shows the target of
  // that moment, so ask again after next_ has changed.
  const LevelId* Target() const { return next_ < levels_.size() ? &levels_[next_] : nullptr; }

  // The first match wins, so the order of the tests is a priority: dialogs, then menus that can
  // lie over a level, then the level itself, and the map and main menu last. Each branch takes one
  // step and sets a wait; a menu tested too late would be clicked through to what is under it.
  void Decide() {
    MenuManager* mm = MenuManager::instance.get();
    GameManager* gm = GameManager::instance.get();
    if (!mm || !gm || !mm->shutter) return Wait(0.1);  // the splash
    if (checkCountsNextFrame_) CheckCounts();
    if (videoShowing_) return Wait(0.25);
    const Shutter::State shutter = mm->shutter->state();
    // No step is taken while the curtain closes or is closed; the opening phase is already enough
    // for most screens.
    if (shutter == Shutter::State::Closing || shutter == Shutter::State::Closed) return Wait(0.1);

    // Dialogs over everything.
    if (MenuShown(&MenuManager::gdprMenu)) return Act([&] { Click("Canvas/GDPRMenu/Panel/OK"); }, 0.6);
    if (MenuShown(&MenuManager::rateMenu)) return Act([&] { Click("Canvas/RateMenu/Panel/Later"); }, 0.6);
    if (MenuShown(&MenuManager::quitMenu)) return Act([&] { Click("Canvas/QuitMenu/Panel/Stay"); }, 0.6);
    for (auto field : {&MenuManager::noteMenu, &MenuManager::note2Menu, &MenuManager::note3Menu,
                       &MenuManager::creditsMenu, &MenuManager::debugMenu, &MenuManager::awadsMenu,
                       &MenuManager::crosspromoMenu}) {
      if (MenuShown(field)) return Act([&] { Key("Escape"); }, 0.8);
    }
    if (MenuShown(&MenuManager::settingsMenu)) return SettingsTour();
    if (MenuShown(&MenuManager::treeMenu)) return Act([&] { Click("Canvas/TreeMenu/Back"); }, 1.0);
    if (MenuShown(&MenuManager::pauseMenu)) return PauseMenu();
    if (MenuShown(&MenuManager::winMenu)) return WinMenu();
    for (int stage = 1; stage <= 5; ++stage) {
      if (Menu* list = mm->LevelsMenuOf(stage); list && list->onScene)
        return Act([&, stage] { Click("Canvas/Levels" + std::to_string(stage) + "/Back"); }, 1.2);
    }
    if (Universe::instance && MenuShown(&MenuManager::gameMenu)) return InLevel(*gm);
    if (MenuShown(&MenuManager::stageMenu)) return Map(*mm);
    if (MenuShown(&MenuManager::mainMenu)) return MainMenu();
    Wait(0.2);
  }

  // Runs the action at once, so lambdas that capture by reference do not outlive their caller. The
  // wait gives the game time to react before the next look.
  template <typename F>
  void Act(F&& f, double wait) {
    f();
    Wait(wait);
  }

  // --- screens ---
  void MainMenu() {
    // Arriving here with no target left is what ends a round; NextRound then either rewinds the
    // list or sets done_.
    if (!Target()) NextRound();
    if (done_) return;
    // The main menu comes once a round: the settings are visited more often than the tree.
    if (!mainMenuTourDone_ && Chance(std::min(1.0, options_.tourChance * 3))) {
      mainMenuTourDone_ = true;
      settingsSteps_ = 0;
      return Act([&] { Click("Canvas/MainMenu/Settings"); }, 0.8);
    }
    mainMenuTourDone_ = true;
    Act([&] { Click("Canvas/MainMenu/Play"); }, 1.0);
  }

  // Takes one step per call, with settingsSteps_ as the position, and closes the menu after the
  // sixth. The position advances even if a click hits nothing, so an absent button cannot hold the
  // tour up; only clicks that land are counted.
  void SettingsTour() {
    // A language there and back (or left changed for a while), then both sound switches twice.
    static const char* kSteps[] = {"Canvas/SettingsMenu/Panel/NextLang", "Canvas/SettingsMenu/Panel/Sound",
                                   "Canvas/SettingsMenu/Panel/Sound", "Canvas/SettingsMenu/Panel/Sound",
                                   "Canvas/SettingsMenu/Panel/Sound", "Canvas/SettingsMenu/Panel/PrevLang"};
    if (settingsSteps_ < 6) {
      const std::string path = kSteps[settingsSteps_];
      // Sometimes the language stays changed until the next visit.
      if (settingsSteps_ == 5 && Chance(0.5)) {
        ++settingsSteps_;
        return Wait(0.1);
      }
      if (Click(path)) {
        if (path.find("Lang") != std::string::npos) ++report_.languageChanges;
        else ++report_.soundToggles;
      }
      ++settingsSteps_;
      return Wait(0.4);
    }
    settingsSteps_ = 0;
    Act([&] { Click("Canvas/SettingsMenu/Panel/Close"); }, 0.8);
  }

  // The first look draws a random time to stay and later looks wait for it; -1 means that none is
  // drawn. After that a wanted exit comes before a planned restart, and otherwise the game is
  // resumed by key or button.
  void PauseMenu() {
    if (pauseResumeAt_ < 0) pauseResumeAt_ = now_ + Uniform(0.3, 1.5);
    if (now_ < pauseResumeAt_) return Wait(0.1);
    pauseResumeAt_ = -1;
    if (exitWanted_) {
      exitWanted_ = false;
      ++report_.exits;
      return Act([&] { Click("Canvas/PauseMenu/Exit"); }, 0.8);
    }
    if (attempt_.restartFromPause) {
      attempt_.restartFromPause = false;
      ++report_.restarts;
      return Act([&] { Click("Canvas/PauseMenu/Restart"); }, 0.5);
    }
    if (Chance(0.5)) return Act([&] { Key("Escape"); }, 0.3);
    Act([&] { Click("Canvas/PauseMenu/Resume"); }, 0.3);
  }

  void WinMenu() {
    if (now_ - winMenuAt_ < 2.6) return Wait(0.1);  // the stars are still being revealed
    const bool missing = Universe::instance && Universe::instance->countOfStars < 3;
    // The random draw comes last, so it is made only when the button is really there.
    // extraStarAsked_ limits this to one request; it is cleared on the way out so the next win can
    // ask again.
    if (missing && !extraStarAsked_ && Shown(*engine_, "Canvas/WinMenu/Panel/OneMoreStar") &&
        Chance(options_.extraStarChance)) {
      extraStarAsked_ = true;
      return Act([&] { Click("Canvas/WinMenu/Panel/OneMoreStar"); }, 1.0);
    }
    extraStarAsked_ = false;
    GameManager* gm = GameManager::instance.get();
    const LevelId* t = Target();
    // The save has normally moved the target on by now. After Level_1_4 with target Level_1_5 the
    // bot can go straight on; with target Level_2_1 it has to leave for the map.
    const bool nextIsTarget = t && gm && t->stage == gm->currentStage && t->level == gm->currentLevel + 1;
    if (roundEnding_ || !nextIsTarget || Chance(options_.exitChance)) {
      ++report_.exits;
      return Act([&] { Click("Canvas/WinMenu/Panel/Exit"); }, 1.0);
    }
    if (Chance(0.5)) return Act([&] { Key("Return"); }, 1.0);
    Act([&] { Click("Canvas/WinMenu/Panel/Next"); }, 1.0);
  }

  void Map(MenuManager& mm) {
    if (roundEnding_ || !Target()) {
      // The round is over: home to the main menu, which starts the next round.
      return Act([&] { Click("Canvas/StageMenu/Home"); }, 1.0);
    }
    if (!mapTourDone_ && Chance(options_.tourChance) && Shown(*engine_, "Canvas/StageMenu/Tree")) {
      mapTourDone_ = true;
      return Act([&] { Click("Canvas/StageMenu/Tree"); }, 1.2);
    }
    mapTourDone_ = true;
    const LevelId t = *Target();
    auto* carousel = mm.stageMenu ? mm.stageMenu->go().GetComponent<SwipeMenu>() : nullptr;
    // Plates count from 0 and stages from 1, so stage 3 is plate 2. From plate 0 that takes two
    // presses of Right, one per look.
    const int plate = carousel ? carousel->curToggle : 0;
    if (plate != t.stage - 1) return Act([&] { Key(plate < t.stage - 1 ? "Right" : "Left"); }, 0.9);
    const std::string path = "Canvas/StageMenu/Row/World" + std::to_string(t.stage) + "/Levels/Level" +
                             std::to_string(t.level);
    if (!Click(path)) {
      // Six failed clicks are forgiven; the seventh reports the level and drops it, so a locked
      // level cannot stop the round.
      if (++mapMisses_ > 6) {
        report_.problems.push_back(t.Name() + " could not be entered from the map (locked or not pressable)");
        ++next_;
        mapMisses_ = 0;
      }
      return Wait(0.7);
    }
    mapMisses_ = 0;
    Wait(1.0);
  }

  // Called from the main menu once the list is used up. It records memory, checks the limits and
  // then rewinds to the first level. The time limit is tested only here, so a run finishes its
  // round even if it goes over.
  void NextRound() {
    if (levels_.empty()) {
      done_ = true;
      return;
    }
    report_.rssAfterRound.push_back(ResidentKb());
    ++report_.roundsDone;
    const auto& rss = report_.rssAfterRound;
    // The comparison starts with the third round, leaving the step from the first to the second
    // out of it. With a limit of 4096 KB, a move from 512000 to 520000 is 8000 KB and is reported
    // as about 7.8 MiB; a drop of that size is reported too.
    if (options_.rssStepKb > 0 && rss.size() >= 3) {
      const long long step = rss.back() - rss[rss.size() - 2];
      if (step > options_.rssStepKb || -step > options_.rssStepKb)
        report_.problems.push_back("resident memory moved " + std::to_string(step / 1024.0) + " MiB in round " +
                                   std::to_string(report_.roundsDone));
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    if (report_.roundsDone >= options_.rounds || (options_.wallSeconds > 0 && wall >= options_.wallSeconds)) {
      done_ = true;
      return;
    }
    next_ = 0;
    roundEnding_ = false;
  }

  // The plan for one start of a level. PlanAttempt fills it, InLevel carries it out, and the next
  // level_started event replaces it whole.
  struct Attempt {
    bool planned = false;
    // Also set when the bot itself asks for a restart or a skip, so that InLevel does nothing more
    // until the next start.
    bool decided = false;
    // Marks plans that are not expected to win, so running out of time is not counted as a miss of
    // the win replay.
    bool randomPlan = false;
    // Tells PauseMenu to press Restart instead of resuming; it also rules out minimising, which
    // would never show that menu.
    bool restartFromPause = false;
    double pauseAt = -1;     // game seconds after the level's start
    bool minimise = false;   // the pause is the application's (minimised), not the menu's
    bool paused = false;
    double endsAt = 0;       // game seconds after the start by which the plan should have decided
  };

  void InLevel(GameManager& gm) {
    // Game time, not the unscaled time of now_, because replays and the times in the plan are set
    // against the level's start on that clock.
    const double since = engine_->time().time - levelStartedAt_;
    const LevelId here{gm.currentStage, gm.currentLevel};
    const LevelId* target = Target();
    if (roundEnding_ || !target || !(*target == here)) {
      // Not where the bot wants to be (the round is over, or the flow went elsewhere): to the map
      // through the pause menu.
      if (since < 0.5) return Wait(0.1);
      // Escape only opens the pause menu; this flag makes PauseMenu choose Exit there.
      exitWanted_ = true;
      return Act([&] { Key("Escape"); }, 0.6);
    }
    // Second half of a restart through the drawer, begun at an earlier look. It has to come before
    // the test of decided, which that first half has already set.
    if (drawerRestart_) {
      drawerRestart_ = false;
      return Act([&] { Click("Canvas/GameMenu/Drawer/Restart"); }, 0.5);
    }
    if (!attempt_.planned) {
      if (since < 0.05) return Wait(0.05);
      // The skip button answers only once the curtain is up.
      if (skipRun_ && MenuManager::instance->shutter->state() != Shutter::State::Open) return Wait(0.05);
      PlanAttempt(here);
      return Wait(0.05);
    }
    if (attempt_.decided) return Wait(0.2);
    // A pause in the middle of the plan.
    if (attempt_.pauseAt >= 0 && !attempt_.paused && since >= attempt_.pauseAt && !SwipeInFlight()) {
      attempt_.paused = true;
      ++report_.pauses;
      if (attempt_.minimise && !attempt_.restartFromPause) {
        engine_->SetApplicationPaused(true);
        minimisedUntil_ = now_ + Uniform(0.2, 1.0);
        return Wait(0.05);
      }
      if (Chance(0.5)) return Act([&] { Key("Escape"); }, 0.3);
      return Act([&] { Click("Canvas/GameMenu/Pause"); }, 0.3);
    }
    // Stands before the time limit, so the plan is not given up while the application is
    // minimised. The wake-up time is in unscaled time.
    if (minimisedUntil_ >= 0) {
      if (now_ < minimisedUntil_) return Wait(0.05);
      minimisedUntil_ = -1;
      engine_->SetApplicationPaused(false);
      return Wait(0.05);
    }
    if (since > attempt_.endsAt) {
      // The plan did not decide the level: start again, as a player would.
      if (!attempt_.randomPlan) {
        ++report_.winReplayMisses;
        ++missesHere_;
        // Tested for equality, so the problem is reported once although the misses may go on.
        if (missesHere_ == 3) report_.problems.push_back(here.Name() + ": its win replay did not win in the game three times");
      }
      ++report_.restarts;
      // Keeps this branch from asking for a second restart while the first is still on its way.
      attempt_.decided = true;
      if (Chance(0.5)) return Act([&] { Key("R"); }, 0.5);
      return Act([&] {
        Click("Canvas/GameMenu/Settings");
        drawerRestart_ = true;
      }, 0.6);
    }
    Wait(0.1);
  }

  // Leaves a margin of 0.1 s at both ends: a swipe at 3.0 that lasts 0.15 s blocks a pause from
  // 2.9 to 3.25.
  bool SwipeInFlight() const {
    const double t = engine_->time().time;
    for (const auto& p : players_) {
      for (const auto& e : p.entries()) {
        if (e.kind != ReplayPlayer::Entry::Kind::Swipe || e.done) continue;
        if (t >= e.at - 0.1 && t <= e.at + e.seconds + 0.1) return true;
      }
    }
    return false;
  }

  // Decides once per start how the level will go, testing in this order: give up, press skip,
  // closed door, lose on purpose, win by replay. Entering it ends the previous plan.
  void PlanAttempt(const LevelId& here) {
    attempt_.planned = true;
    // Drops inputs left over from the last attempt, which would otherwise play into this one.
    players_.clear();
    const LevelId* target = Target();
    const bool onTarget = target && *target == here;
    // Skip after losses: once the skip button shows (losses count as restarts).
    if (missesHere_ >= 3) skipRun_ = true;  // the replay cannot win here: take the skip once it shows
    // Counts for one target only; a save or giving up resets both. Giving up moves next_ on first
    // and then leaves through the pause menu.
    if (missesHere_ >= 8 || consecutiveLosses_ >= 8) {
      // Not even the skip came: move on, so that one level cannot end the soak.
      report_.problems.push_back(here.Name() + " could be neither won nor skipped; moving on");
      ++next_;
      missesHere_ = 0;
      skipRun_ = false;
      consecutiveLosses_ = 0;
      if (next_ >= levels_.size()) roundEnding_ = true;
      attempt_.decided = true;
      exitWanted_ = true;
      Key("Escape");
      return;
    }
    if (onTarget && skipRun_ && Shown(*engine_, "Canvas/GameMenu/Skip")) {
      if (Click("Canvas/GameMenu/Skip")) {
        skipRun_ = false;
        ++report_.skips;
        attempt_.decided = true;
        return;
      }
      attempt_.planned = false;  // try again on the next look
      return;
    }
    if (Door* door = engine_->FindObjectOfType<Door>(); door && door->physicalDoor && door->physicalDoor->activeSelf()) {
      // A closed star door: the play is behind it and this player lacks the stars. Restart until
      // the skip video is offered, as such a player can.
      const std::string seen = here.Name() + ": " + (door->countOfStars ? door->countOfStars->text : std::string("?"));
      if (std::find(report_.closedDoors.begin(), report_.closedDoors.end(), seen) == report_.closedDoors.end())
        report_.closedDoors.push_back(seen);
      skipRun_ = true;
      attempt_.randomPlan = true;
      // The short limit makes InLevel restart after one second, and randomPlan keeps that from
      // counting as a miss. With skipRun_ set, later plans look for the skip button first.
      attempt_.endsAt = 1.0;
      return;
    }
    if (onTarget && !skipRun_ && consecutiveLosses_ == 0 && Chance(options_.skipChance)) skipRun_ = true;
    // A skip run loses on purpose until the skip shows, unless the win replay has already missed
    // three times; then it is normally played again. Outside a skip run, a loss by chance is never
    // followed directly by another, as the draw needs a count of 0.
    const bool lose = (skipRun_ && missesHere_ < 3) || (consecutiveLosses_ == 0 && Chance(options_.loseChance));
    // The replays were made with the level loaded on frame 1 and started on frame 2.
    const double shift = levelStartedAt_ - 2.0 * engine_->config().virtualFrameSeconds;
    if (lose) {
      // Counts the losses planned, not the lose events, so a losing plan that happens to win is
      // still counted until the save resets it.
      ++consecutiveLosses_;
      attempt_.randomPlan = true;
      auto loseReplay = LoadReplay(here, "lose");
      if (loseReplay && Chance(0.6)) {
        Play(*loseReplay, shift);
        // Leaves 8 s after the last input for the game to settle the level; with a last input at
        // 6.2 the plan runs out at 14.2.
        attempt_.endsAt = LastInput(*loseReplay) + 8.0;
      } else {
        RandomSwipes(shift);
      }
      if (Chance(options_.restartChance)) {
        attempt_.restartFromPause = true;
        attempt_.pauseAt = Uniform(0.8, 2.0);
      }
      return;
    }
    consecutiveLosses_ = 0;
    auto win = LoadReplay(here, "win");
    if (!win) {
      // No replay: random swipes until the level is won by luck or the bot moves on.
      attempt_.randomPlan = true;
      report_.problems.push_back(here.Name() + " has no win replay");
      RandomSwipes(shift);
      return;
    }
    Play(*win, shift);
    attempt_.endsAt = LastInput(*win) + 10.0;
    if (Chance(options_.pauseChance)) {
      // The pause may fall anywhere up to half a second after the last input; the max keeps the
      // upper end above 0.3, as the distribution needs an ordered range.
      attempt_.pauseAt = Uniform(0.3, std::max(0.4, LastInput(*win) + 0.5));
      attempt_.minimise = Chance(0.4);
    }
  }

  // A swipe ends at its start plus its duration, so one at 3.0 lasting 0.2 s gives 3.2. Without
  // inputs the result is 0. The document must have "inputs", which LoadReplay has checked.
  static double LastInput(const nlohmann::json& replay) {
    double last = 0;
    for (const auto& e : replay["inputs"]) {
      double end = e.value("at", 0.0);
      if (e.contains("swipe")) end += e["swipe"].value("seconds", 0.15);
      last = std::max(last, end);
    }
    return last;
  }

  /// A player who swipes at random: two or three swipes across the screen at random heights.
  void RandomSwipes(double shift) {
    // Builds a document in the form of a replay file, so that random swipes go through Play like
    // recorded ones, with times relative to the level's start.
    nlohmann::json inputs = nlohmann::json::array();
    const int n = std::uniform_int_distribution<int>(1, 3)(rng_);
    double at = Uniform(0.8, 1.6);
    for (int i = 0; i < n; ++i) {
      const double y = Uniform(-3.5, 4.0);
      const bool leftToRight = Chance(0.5);
      inputs.push_back({{"at", at},
                        {"swipe",
                         {{"from", {leftToRight ? -2.6 : 2.6, y}},
                          {"to", {leftToRight ? 2.6 : -2.6, y + Uniform(-1.0, 1.0)}},
                          {"seconds", Uniform(0.05, 0.3)},
                          {"space", "world"}}}});
      at += Uniform(0.3, 2.0);
    }
    const nlohmann::json doc = {{"inputs", inputs}};
    Play(doc, shift);
    // By now at lies past the last swipe by one more gap: a single swipe at 1.0 and a gap of 0.5
    // give a limit of 9.5.
    attempt_.endsAt = at + 8.0;
  }

  // The first check only stores the baseline; later ones compare with it. All are made shortly
  // after a level start, so like is compared with like. A single extra object or component is
  // enough for a problem.
  void CheckCounts() {
    checkCountsNextFrame_ = false;
    const LiveCount now = CountOutsideLevels(*engine_);
    if (!report_.haveBaseline) {
      report_.haveBaseline = true;
      report_.baseline = now;
      return;
    }
    // A start with no level unload noted since the last check, such as one that kept its scene, is
    // listed as "(none)".
    UnloadCheck check{pendingUnload_.empty() ? std::string("(none)") : pendingUnload_, now, now == report_.baseline};
    pendingUnload_.clear();
    if (!check.atBaseline) {
      report_.problems.push_back("after " + check.scene + " was unloaded, " + std::to_string(now.objects) +
                                 " objects and " + std::to_string(now.components) +
                                 " components live outside the level, baseline " +
                                 std::to_string(report_.baseline.objects) + "/" +
                                 std::to_string(report_.baseline.components));
    }
    report_.unloads.push_back(std::move(check));
  }

  BotOptions options_;
  std::vector<LevelId> levels_;
  std::mt19937_64 rng_;
  int listener_ = -1;
  Engine* engine_ = nullptr;
  double now_ = 0;
  double wakeAt_ = 0;
  double lastProgress_ = -1;
  bool nudged_ = false;
  bool done_ = false;
  long long frame_ = 0;
  // Index into levels_ of the level to win next; equal to the size when the round has no level
  // left.
  std::size_t next_ = 0;
  // Set when the last level is done, so that the level, win menu and map branches all head for the
  // main menu.
  bool roundEnding_ = false;
  bool mainMenuTourDone_ = false;
  bool mapTourDone_ = false;
  int settingsSteps_ = 0;
  int mapMisses_ = 0;
  double levelStartedAt_ = 0;
  double winMenuAt_ = 0;
  double pauseResumeAt_ = -1;
  double minimisedUntil_ = -1;
  bool extraStarAsked_ = false;
  bool videoShowing_ = false;
  bool drawerRestart_ = false;
  // Outlives single attempts: it stays set over restarts until the skip is clicked, the level is
  // saved or the bot gives up on it.
  bool skipRun_ = false;
  int consecutiveLosses_ = 0;
  bool checkCountsNextFrame_ = false;
  std::string pendingUnload_;
  // Timed-out win replays on the current target: at 3 the bot turns to the skip, at 8 it moves on.
  int missesHere_ = 0;
  bool exitWanted_ = false;
  Attempt attempt_;
  std::vector<ReplayPlayer> players_;
  std::vector<std::string> keysUp_;
  std::map<std::string, std::optional<nlohmann::json>> replayCache_;
  std::vector<nlohmann::json> saves_;
  BotReport report_;
  // Starts when the bot is built, so loading before the first poll counts towards the time limit.
  std::chrono::steady_clock::time_point wallStart_ = std::chrono::steady_clock::now();
};

// Listening to events starts here, before the first poll. An empty list of levels is accepted: the
// run then ends at the first visit to the main menu.
std::unique_ptr<BotDriver> MakeBot(const BotOptions& options, std::vector<LevelId> levels) {
  return std::make_unique<Bot>(options, std::move(levels));
}

}  // namespace hs::bot
