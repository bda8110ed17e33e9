// The marker on every sound object the sound manager creates: what the manager's per-frame
// clean-up needs to know about the sound, and the caller's identifier for StopFX.
#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace hs {

template <typename T>
class TypeBuilder;

class SoundCell final : public Component {
 public:
  static void Reflect(TypeBuilder<SoundCell>& t);

  /// The sound is finished or cleared; its object goes in this frame's clean-up.
  bool toRemove = false;
  /// The sound is held paused (a rewarded video is on screen).
  bool pause = false;
  /// The sound was stopped by StopFX or StopAllFX.
  bool stoped = false;
  /// The caller's identifier, matched by StopFX.
  std::string ID = "sound";
};

}  // namespace hs
