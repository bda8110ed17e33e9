/*
 * Stamps events with a frame number and game time, writes each as one line of JSON to the open
 * sink, and hands the same event to in-process listeners. The functions share one State, reached
 * through S(), so SetClock has to run before the Emit calls of its frame. An EventRecorder is such
 * a listener: it keeps copies of events from its construction to its destruction, whether or not a
 * sink is open.
 */
#include "platform/engine/EventLog.h"

#include "platform/engine/ProcessState.h"

#include <cstdio>
#include <set>
#include <utility>

namespace hs {

namespace {
struct State {
  std::FILE* file = nullptr;
  bool ownsFile = false;
  bool flushEveryLine = false;
  long long frame = 0;
  double time = 0.0;
  int nextListener = 1;
  std::vector<std::pair<int, std::function<void(const nlohmann::json&)>>> listeners;
  std::set<std::string> optionalKinds;
};
State& S() {
  static State s;
  // The clock is the engine's; the sink, listeners and optional kinds belong to their owners.
  static const bool reset = ResetWhenEnginesEnd([] {
    S().frame = 0;
    S().time = 0.0;
  });
  (void)reset;
  return s;
}
}  // namespace

bool EventLog::Open(const std::string& target) {
  Close();
  if (target == "-") {
    S().file = stdout;
    S().ownsFile = false;
    return true;
  }
  S().file = std::fopen(target.c_str(), "w");
  S().ownsFile = S().file != nullptr;
  return S().file != nullptr;
}

void EventLog::Close() {
  if (S().file) {
    std::fflush(S().file);
    // Standard output is only flushed: closing it would end output for the whole process.
    if (S().ownsFile) std::fclose(S().file);
  }
  S().file = nullptr;
  S().ownsFile = false;
}

bool EventLog::Enabled() { return S().file != nullptr || !S().listeners.empty(); }

void EventLog::SetClock(long long frame, double gameTime) {
  // Once a frame: what a crashed or killed run wrote is on disk up to its last whole frame.
  if (S().file && frame != S().frame) std::fflush(S().file);
  S().frame = frame;
  S().time = gameTime;
}

void EventLog::Emit(std::string_view kind, nlohmann::json fields) {
  if (!Enabled()) return;
  // Lines keep frame, t and kind first so they read well; listeners get the same fields.
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["frame"] = S().frame;
  // Rounds to whole milliseconds: 1.23456 gives 1234.56 + 0.5 = 1235.06, cut to 1235 and written
  // as 1.235.
  line["t"] = static_cast<double>(static_cast<long long>(S().time * 1000.0 + 0.5)) / 1000.0;
  line["kind"] = std::string(kind);
  if (fields.is_object()) {
    // A field called frame, t or kind replaces the stamp of that name. Fields that are not an
    // object are dropped, and the event goes out with its stamps alone.
    for (auto& [key, value] : fields.items()) line[key] = value;
  }
  nlohmann::json event = nlohmann::json::object();
  for (auto& [key, value] : line.items()) event[key] = value;
  if (S().file) {
    // Invalid UTF-8 becomes the replacement character; the default error handler would throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), S().file);
    std::fputc('\n', S().file);
    if (S().flushEveryLine) std::fflush(S().file);
  }
  // Copy: a listener may remove itself while we iterate.
  auto listeners = S().listeners;
  // A listener removed during this loop still gets this event; one added during it waits for the
  // next.
  for (auto& [id, listener] : listeners) listener(event);
}

int EventLog::AddListener(std::function<void(const nlohmann::json&)> listener) {
  // Ids count up and are not handed out again, so an old id cannot remove a newer listener.
  const int id = S().nextListener++;
  S().listeners.emplace_back(id, std::move(listener));
  return id;
}

void EventLog::RemoveListener(int id) {
  auto& l = S().listeners;
  for (auto it = l.begin(); it != l.end(); ++it) {
    if (it->first == id) {
      l.erase(it);
      return;
    }
  }
}

void EventLog::EnableOptionalKind(const std::string& kind, bool enabled) {
  if (enabled) {
    S().optionalKinds.insert(kind);
  } else {
    S().optionalKinds.erase(kind);
  }
}

// Emit does not consult this set, so code that emits an optional kind has to ask here first.
bool EventLog::OptionalKindEnabled(const std::string& kind) { return S().optionalKinds.count(kind) > 0; }

void EventLog::SetFlushEveryLine(bool on) { S().flushEveryLine = on; }

// The listener captures this, so the recorder must stay at one address until its destructor
// removes the listener.
EventRecorder::EventRecorder()
    : id_(EventLog::AddListener([this](const nlohmann::json& e) { events_.push_back(e); })) {}

EventRecorder::~EventRecorder() { EventLog::RemoveListener(id_); }

std::vector<nlohmann::json> EventRecorder::OfKind(std::string_view kind) const {
  std::vector<nlohmann::json> out;
  for (const auto& e : events_) {
    if (e["kind"] == kind) out.push_back(e);
  }
  return out;
}

std::vector<std::string> EventRecorder::Kinds() const {
  std::vector<std::string> out;
  for (const auto& e : events_) out.push_back(e["kind"].get<std::string>());
  return out;
}

}  // namespace hs
