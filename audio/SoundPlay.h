// A sound emitter for scene data and animation events: plays effects by name on the First
// channel, optionally once at start-up (looping if asked), or a random numbered variant.
#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace hs {

template <typename T>
class TypeBuilder;

class SoundPlay final : public Component {
 public:
  static void Reflect(TypeBuilder<SoundPlay>& t);

  /// The clip this emitter plays by default.
  std::string soundName;
  /// Play `soundName` on the first frame.
  bool playOnAwake = false;
  /// Loop that start-up sound.
  bool loop = false;

  void Start() override;

  /// Plays `name`, or `soundName` when `name` is empty.
  void PlaySound(const std::string& name);
  /// Plays `name` + 1, 2 or 3, about a third each.
  void PlaySoundRnd(const std::string& name);
  /// Plays `name` + 1, 3, 4, 5 or 6 by the bands of a draw from 0 to 99 (never 2).
  void PlaySoundRnd2(const std::string& name);

  /// The variant PlaySoundRnd picks for a draw r of 0 to 99.
  static int RndVariant(int r);
  /// The variant PlaySoundRnd2 picks for a draw r of 0 to 99.
  static int Rnd2Variant(int r);

 private:
  void Play(const std::string& clip, bool looping);
};

}  // namespace hs
