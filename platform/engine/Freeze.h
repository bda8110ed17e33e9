// Freezing game time, with one owner. Game time runs only while no reason to freeze it holds:
// each reason is held and released by whoever owns it (the window losing focus, a pause menu, a
// rewarded video, the rate dialog), so one reason ending never unfreezes another. While anything
// holds, the time scale is 0; when the last reason ends it returns to the normal time scale (the
// game manager records it when the main scene starts; 1 until then). Time::SetTimeScale sets that
// normal scale, so nobody can unfreeze the game by setting a time scale.
//
// Adding a reason: one enumerator below, its name in FreezeReasonName, and whether it silences
// the game's sound in PausesSound.
#pragma once

#include <cstdint>

namespace hs {

struct TimeState;

/// Why game time is frozen.
enum class FreezeReason : std::uint8_t {
  FocusLost,      ///< the window is minimised or lost the focus (application pause)
  PauseMenu,      ///< a pause menu is up
  RewardedVideo,  ///< a rewarded video is on screen
  RateDialog,     ///< the rate dialog, shown by its timer
  Editing,        ///< the level editor shows the level being edited (nothing may move)
};
inline constexpr int kFreezeReasonCount = 5;

/// "FocusLost", "PauseMenu", … (as written to the event log).
const char* FreezeReasonName(FreezeReason reason);
/// Whether the game's sound (music, ambience, level effects) pauses while `reason` holds.
bool PausesSound(FreezeReason reason);

class GameFreeze final {
 public:
  explicit GameFreeze(TimeState& time) : time_(time) {}
  GameFreeze(const GameFreeze&) = delete;
  GameFreeze& operator=(const GameFreeze&) = delete;

  /// Starts holding `reason` (holding it again changes nothing); the time scale drops to 0.
  void Hold(FreezeReason reason);
  /// Ends `reason`; game time runs again, at the normal time scale, once no reason holds.
  void Release(FreezeReason reason);
  /// Hold or Release.
  void Set(FreezeReason reason, bool hold);

  bool holds(FreezeReason reason) const { return (held_ >> static_cast<unsigned>(reason)) & 1u; }
  /// Some reason holds: game time stands still.
  bool frozen() const { return held_ != 0; }
  /// Some reason that silences the sound holds.
  bool soundPaused() const;

  /// The time scale game time runs at while nothing freezes it.
  float normalTimeScale() const { return normal_; }
  /// Sets the normal time scale (negative counts as 0); applied at once unless frozen.
  void SetNormalTimeScale(float scale);

 private:
  void Apply();

  TimeState& time_;
  std::uint32_t held_ = 0;
  float normal_ = 1.0f;
};

}  // namespace hs
