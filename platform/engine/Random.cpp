/*
 * Produces pseudo-random numbers from a 64-bit state, and routes the static calls to the current
 * engine's generator, or to a process-wide fallback when there is none. Floats and integers draw
 * from the same state, so the order of calls decides the results.
 */
#include "platform/engine/Random.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ProcessState.h"

namespace hs {

// PCG32 (O'Neill): small, fast, and the same sequence on every platform and compiler.
void RandomGenerator::Seed(uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the state to run through its full period.
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += 0x853c49e6748fea9bULL ^ seed;
  NextU32();
}

uint32_t RandomGenerator::NextU32() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

float RandomGenerator::Value() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }

float RandomGenerator::Range(float min, float max) {
  // Dividing by 2^24 - 1, not 2^24 as in Value, lets the factor reach 1.
  return min + (max - min) * (static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f));
}

int RandomGenerator::Range(int min, int max) {
  // An empty or reversed range draws nothing, so the sequence does not advance.
  if (max <= min) return min;
  // Subtracted in 64 bits, as the difference may not fit an int.
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
  return min + static_cast<int>(NextU32() % span);
}

namespace {
RandomGenerator& Fallback() {
  static RandomGenerator g(1);
  static const bool reset = ResetWhenEnginesEnd([] { Fallback() = RandomGenerator(1); });
  (void)reset;
  return g;
}
RandomGenerator& Current() {
  Engine* e = Engine::Current();
  return e ? e->random() : Fallback();
}
}  // namespace

float Random::value() { return Current().Value(); }
float Random::Range(float min, float max) { return Current().Range(min, max); }
int Random::Range(int min, int max) { return Current().Range(min, max); }
void Random::InitState(uint64_t seed) { Current().Seed(seed); }

}  // namespace hs
