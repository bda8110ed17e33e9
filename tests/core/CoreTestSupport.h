// Helpers shared by the game-flow tests: a fresh preference store per test and the log lines and
// events a test caused.
#pragma once

#include "core/Menu.h"
#include "core/MenuSeams.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/storage/PrefStore.h"

#include <string>
#include <string_view>
#include <vector>

namespace hs::test {

/// Installs an empty in-memory store for the lifetime of the object.
class ScopedPrefs {
 public:
  ScopedPrefs() { Prefs::Install(&store_); }
  ~ScopedPrefs() { Prefs::Install(nullptr); }
  ScopedPrefs(const ScopedPrefs&) = delete;
  ScopedPrefs& operator=(const ScopedPrefs&) = delete;
  MemoryPrefStore& store() { return store_; }

 private:
  MemoryPrefStore store_;
};

/// Records events, keeps log lines off the test output and optionally records "pref" writes.
class FlowCapture {
 public:
  explicit FlowCapture(bool prefs = false) : prefs_(prefs) {
    SetLogToStderr(false);
    if (prefs_) EventLog::EnableOptionalKind("pref", true);
  }
  ~FlowCapture() {
    if (prefs_) EventLog::EnableOptionalKind("pref", false);
    SetLogToStderr(true);
  }
  FlowCapture(const FlowCapture&) = delete;
  FlowCapture& operator=(const FlowCapture&) = delete;

  /// Every log line, in order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& e : recorder_.OfKind("log")) out.push_back(e["msg"].get<std::string>());
    return out;
  }
  /// Log lines starting with `prefix`.
  std::vector<std::string> Lines(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& l : Lines()) {
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    }
    return out;
  }
  /// Keys written, in order.
  std::vector<std::string> PrefKeys() const {
    std::vector<std::string> out;
    for (const auto& e : recorder_.OfKind("pref")) out.push_back(e["key"].get<std::string>());
    return out;
  }
  EventRecorder& recorder() { return recorder_; }

 private:
  bool prefs_;
  EventRecorder recorder_;
};

/// The game-flow fixture data folder (scenes/, settings/).
std::string FlowFixtureData();

/// A headless engine over the game-flow fixtures, with every game type and the test types registered.
EngineConfig FlowFixtureConfig();

/// Stands in for the stage map's carousel: counts BT_Right.
class TestCarousel final : public Component, public StageCarousel {
 public:
  static void Reflect(TypeBuilder<TestCarousel>& t);
  void BT_Right() override { ++rights; }
  int rights = 0;
};

/// Stands in for the win menu: counts the extra stars it was asked to grant.
class TestWinMenu final : public Menu, public OneMoreStarReceiver {
 public:
  static void Reflect(TypeBuilder<TestWinMenu>& t);
  void GetOneMoreStar() override { ++extraStars; }
  int extraStars = 0;
};

/// The values of the "state" field of every "shutter" event, in order.
std::vector<std::string> ShutterStates(const EventRecorder& recorder);
/// The "menu" field of every event of one kind ("menu_shown", "menu_hidden"), in order.
std::vector<std::string> MenuEvents(const EventRecorder& recorder, std::string_view kind);

}  // namespace hs::test
