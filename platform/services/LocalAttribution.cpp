/*
 * Counts each tracked event, emits it to the event log, and appends a time-stamped record when an
 * analytics log was supplied.
 */
#include "platform/services/LocalAttribution.h"

#include "platform/engine/EventLog.h"
#include "platform/os/DateTime.h"

namespace hs {

void LocalAttribution::TrackEvent(const std::string& token, const std::string& role) {
  ++tracked_;
  EventLog::Emit("attribution", {{"role", role}, {"token", token}});
  if (log_) {
    log_->Append({{"type", "attribution"}, {"role", role}, {"token", token}, {"time", DateTime::Now().ToString()}});
  }
}

}  // namespace hs
