// Diagnostic log lines. Every line goes to standard error and, as a "log" event, to the event
// log, so tests and tools can read what the game said without scraping stderr.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

namespace hs {

/// Concatenates any streamable values into one string ("Cat("level ", 3)" → "level 3").
template <typename... Args>
std::string Cat(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}

/// Writes one diagnostic line exactly as given (the game's own log lines are quoted verbatim).
void LogLine(std::string_view line);

/// Writes one line with a subsystem prefix: "PREFS: database moved aside".
void LogError(std::string_view subsystem, std::string_view message);

/// Silences standard error output of log lines (the event log still receives them); for tests.
void SetLogToStderr(bool enabled);

}  // namespace hs
