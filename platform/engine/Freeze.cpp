/*
 * Keeps one bit for each reason to freeze and derives the time scale from them. Set does the work
 * of Hold and Release: it changes the bit, lets Apply write the time scale, then logs the event. A
 * normal scale set during a freeze is stored and takes effect when the last bit clears.
 */
#include "platform/engine/Freeze.h"

#include "platform/engine/EventLog.h"
#include "platform/engine/Time.h"

#include <cmath>

namespace hs {

const char* FreezeReasonName(FreezeReason reason) {
  switch (reason) {
    case FreezeReason::FocusLost:
      return "FocusLost";
    case FreezeReason::PauseMenu:
      return "PauseMenu";
    case FreezeReason::RewardedVideo:
      return "RewardedVideo";
    case FreezeReason::RateDialog:
      return "RateDialog";
    case FreezeReason::Editing:
      return "Editing";
  }
  return "?";
}

bool PausesSound(FreezeReason reason) {
  // A minimised game, a video, a paused level and a level being edited go quiet; the rate dialog keeps the music going.
  return reason == FreezeReason::FocusLost || reason == FreezeReason::RewardedVideo ||
         reason == FreezeReason::PauseMenu || reason == FreezeReason::Editing;
}

void GameFreeze::Hold(FreezeReason reason) { Set(reason, true); }

void GameFreeze::Release(FreezeReason reason) { Set(reason, false); }

void GameFreeze::Set(FreezeReason reason, bool hold) {
  // Holds are not counted: after two Holds of a reason, one Release ends it.
  if (holds(reason) == hold) return;
  const std::uint32_t bit = 1u << static_cast<unsigned>(reason);
  // With PauseMenu (bit 1) and RateDialog (bit 3) held, held_ is 2 + 8 = 10; releasing PauseMenu
  // leaves 8, still frozen.
  held_ = hold ? (held_ | bit) : (held_ & ~bit);
  Apply();
  EventLog::Emit("freeze", {{"reason", FreezeReasonName(reason)}, {"hold", hold}, {"frozen", frozen()}});
}

bool GameFreeze::soundPaused() const {
  for (int i = 0; i < kFreezeReasonCount; ++i) {
    const auto r = static_cast<FreezeReason>(i);
    if (holds(r) && PausesSound(r)) return true;
  }
  return false;
}

void GameFreeze::SetNormalTimeScale(float scale) {
  // NaN and infinity count as 0 too.
  normal_ = std::isfinite(scale) && scale > 0.0f ? scale : 0.0f;
  Apply();
}

void GameFreeze::Apply() { time_.timeScale = frozen() ? 0.0f : normal_; }

}  // namespace hs
