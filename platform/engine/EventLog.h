// The event log: one JSON object a line (frame, game time, kind, fields). It is how tests, tools
// and bots watch the game from outside. Emitting is a no-op unless a sink is open.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hs {

class EventLog final {
 public:
  /// Opens the sink: "-" is standard output, anything else a file (truncated). Returns false on failure.
  static bool Open(const std::string& target);
  /// Flushes and closes the sink.
  static void Close();
  /// True while any sink or listener would receive events.
  static bool Enabled();
  /// Writes one event stamped with the current frame and game time.
  static void Emit(std::string_view kind, nlohmann::json fields = nlohmann::json::object());
  /// Frame counter and game time that stamp every event; the engine sets them each frame.
  static void SetClock(long long frame, double gameTime);
  /// In-process listener (tests keep events in memory). Returns an id for RemoveListener.
  static int AddListener(std::function<void(const nlohmann::json&)> listener);
  static void RemoveListener(int id);
  /// Kinds of events that are only written when asked for (for example "pref").
  static void EnableOptionalKind(const std::string& kind, bool enabled);
  static bool OptionalKindEnabled(const std::string& kind);
  /// Writes each line through at once (for tools that time events as they arrive); otherwise
  /// lines go out once a frame.
  static void SetFlushEveryLine(bool on);
};

/// Collects events in memory for the lifetime of the object; handy in tests.
class EventRecorder final {
 public:
  EventRecorder();
  ~EventRecorder();
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  const std::vector<nlohmann::json>& events() const { return events_; }
  /// Events of one kind, in order.
  std::vector<nlohmann::json> OfKind(std::string_view kind) const;
  /// Kinds of all events, in order (handy for order checks).
  std::vector<std::string> Kinds() const;
  void Clear() { events_.clear(); }

 private:
  int id_;
  std::vector<nlohmann::json> events_;
};

}  // namespace hs
