/*
 * Both kinds of request pass through one helper that bumps a shared count and emits the event.
 */
#include "platform/services/Haptics.h"

#include "platform/engine/EventLog.h"
#include "platform/engine/ProcessState.h"

namespace hs {

namespace {
int gCount = 0;
void Record(const char* feedback) {
  // Static, so the reset is registered once, on the first request.
  static const bool reset = ResetWhenEnginesEnd([] { gCount = 0; });
  (void)reset;
  ++gCount;
  EventLog::Emit("haptic", {{"feedback", feedback}});
}
}  // namespace

void Haptics::Success() { Record("success"); }
void Haptics::Failure() { Record("failure"); }
int Haptics::count() { return gCount; }

}  // namespace hs
