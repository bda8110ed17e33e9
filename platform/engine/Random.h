// The one seeded random generator. Every random draw of the game goes through it, so headless
// runs, replays and the level solver are exact.
#pragma once

#include <cstdint>

namespace hs {

class RandomGenerator final {
 public:
  explicit RandomGenerator(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  /// Uniform in [0, 2^32).
  uint32_t NextU32();
  /// Uniform in [0, 1).
  float Value();
  /// Uniform float in [min, max].
  float Range(float min, float max);
  /// Uniform integer in [min, max) (max exclusive); min when the range is empty.
  int Range(int min, int max);

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 1;
};

/// Static access to the current engine's generator.
class Random final {
 public:
  static float value();
  static float Range(float min, float max);
  static int Range(int min, int max);
  static void InitState(uint64_t seed);
};

}  // namespace hs
