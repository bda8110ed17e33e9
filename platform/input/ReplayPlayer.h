// Plays a replay file of timed inputs (see docs/replay-format.md): swipes as touches moved
// evenly over their time, keys, application pause and resume, and clicks on interface objects
// by path. A malformed file logs one line naming the file and the JSON path and plays nothing.
#pragma once

#include "platform/engine/Math.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace hs {

class Engine;

class ReplayPlayer final {
 public:
  struct Entry {
    enum class Kind { Swipe, Key, Pause, Click };
    Kind kind = Kind::Key;
    double at = 0.0;
    bool realClock = false;  // unscaled time (pause entries by default) instead of game time
    Vec2 from, to;
    double seconds = 0.15;
    bool world = true;
    std::string text;  // key name or click path
    bool paused = false;
    // Progress.
    int stage = 0;  // 0 waiting, then per kind; done when `done`
    bool done = false;
  };

  /// Reads and checks a replay file; nothing (and one log line) when it is unusable.
  static std::optional<ReplayPlayer> Load(const std::string& file);
  /// Checks replay data; on failure `error` holds "/inputs/2/swipe/from: expected [x, y]".
  static std::optional<ReplayPlayer> Parse(const nlohmann::json& data, std::string* error);

  /// Feeds this frame's inputs (call at the start of the frame, before the input snapshot).
  void Update(Engine& engine);
  bool finished() const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace hs
