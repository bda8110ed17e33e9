/*
 * Sends each line to standard error and to the event log, each with its own switch.
 */
#include "platform/engine/Log.h"

#include "platform/engine/EventLog.h"

#include <cstdio>

namespace hs {

namespace {
bool gToStderr = true;
}

void SetLogToStderr(bool enabled) { gToStderr = enabled; }

void LogLine(std::string_view line) {
  if (gToStderr) {
    // A string_view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
  if (EventLog::Enabled()) {
    EventLog::Emit("log", {{"msg", std::string(line)}});
  }
}

void LogError(std::string_view subsystem, std::string_view message) {
  LogLine(Cat(subsystem, ": ", message));
}

}  // namespace hs
