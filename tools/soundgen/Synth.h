// The building blocks of the sound generator: a seeded random generator, sample buffers that can
// wrap around (for loops), envelopes, oscillator helpers, filters and a small reverb.
//
// Everything here is deterministic: the only randomness is Rng, seeded from the clip's name, so
// the same generator binary always writes the same bytes.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace hs::soundgen {

/// Every clip is written at this rate: plenty for game effects and small enough to keep the library light.
constexpr int kSampleRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

/// Number of frames in `seconds` at kSampleRate (rounded to the nearest frame).
std::size_t Frames(double seconds);

/// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
double MidiToHz(double midi);

/// Decibels to linear gain and back.
inline double DbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double GainToDb(double gain) { return gain > 0.0 ? 20.0 * std::log10(gain) : -200.0; }

/// Small, fast, seeded generator (splitmix64). Never seeded from the clock.
class Rng final {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t NextU64();
  /// Uniform in [0, 1).
  double Uniform() { return static_cast<double>(NextU64() >> 11) * (1.0 / 9007199254740992.0); }
  /// Uniform in [lo, hi).
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  /// White noise sample in [-1, 1).
  double Noise() { return 2.0 * Uniform() - 1.0; }
  /// Whole number in [lo, hi].
  int Int(int lo, int hi) { return lo + static_cast<int>(Uniform() * (hi - lo + 1)); }

 private:
  std::uint64_t state_;
};

/// Stable seed from a clip name (FNV-1a), so each clip's noise does not depend on the others.
std::uint64_t SeedFromName(std::string_view name);

/// A mono clip under construction, in doubles so that many voices can be summed before mastering.
/// A looping buffer is circular: anything added past its end wraps to the start, which is how
/// notes and echoes that ring over the loop point end up at the start instead of being cut.
class Buffer final {
 public:
  Buffer(std::size_t frames, bool looping) : samples_(frames, 0.0), looping_(looping) {}

  std::size_t size() const { return samples_.size(); }
  bool looping() const { return looping_; }
  double seconds() const { return static_cast<double>(samples_.size()) / kSampleRate; }
  double& operator[](std::size_t i) { return samples_[i]; }
  double operator[](std::size_t i) const { return samples_[i]; }
  std::vector<double>& samples() { return samples_; }
  const std::vector<double>& samples() const { return samples_; }

  /// Adds `v` at frame `i`: wraps on a looping buffer, dropped outside a one-shot buffer.
  void Add(long long i, double v);
  /// Adds `other` scaled by `gain`, starting at frame `offset`.
  void Mix(const Buffer& other, long long offset, double gain);
  void Scale(double gain);

 private:
  std::vector<double> samples_;
  bool looping_;
};

/// Attack-decay-sustain-release level at time `t` of a note held for `held` seconds.
double Adsr(double t, double held, double attack, double decay, double sustain, double release);

/// Linear attack then exponential decay with time constant `tau` (the shape of struck sounds).
double Strike(double t, double attack, double tau);

/// Raised-cosine fade: 0 at x <= 0, 1 at x >= 1.
double Smooth(double x);

/// Topology-preserving state-variable filter: stays stable while its cutoff is swept every sample.
class Svf final {
 public:
  struct Out {
    double low, band, high;
  };
  /// Filters one sample; `q` of 0.707 is flat, higher values resonate.
  Out Process(double x, double cutoffHz, double q);

 private:
  double ic1_ = 0.0, ic2_ = 0.0;
};

/// One-pole low pass, for smoothing and gentle darkening.
class OnePole final {
 public:
  double Process(double x, double cutoffHz);

 private:
  double z_ = 0.0;
};

/// Removes DC offset (a very low high pass) so that clips start and end at rest.
class DcBlocker final {
 public:
  double Process(double x);

 private:
  double x1_ = 0.0, y1_ = 0.0;
};

/// A compact mono reverb (parallel damped combs into series all-passes).
class Reverb final {
 public:
  /// `size` scales the delay lengths (1 = a small room), `decay` is the comb feedback (0..0.98),
  /// `damp` darkens the tail (0..1).
  Reverb(double size, double decay, double damp);
  double Process(double x);

 private:
  struct Comb {
    std::vector<double> line;
    std::size_t pos = 0;
    double store = 0.0;
  };
  struct AllPass {
    std::vector<double> line;
    std::size_t pos = 0;
  };
  std::vector<Comb> combs_;
  std::vector<AllPass> allPasses_;
  double decay_, damp_;
};

/// A feedback echo with a darkening loop.
class Echo final {
 public:
  Echo(double seconds, double feedback, double toneHz);
  double Process(double x);

 private:
  std::vector<double> line_;
  std::size_t pos_ = 0;
  double feedback_, toneHz_;
  OnePole tone_;
};

/// Runs a stateful per-sample process over a buffer in place. On a looping buffer it runs two
/// laps and keeps the second, so the filter and echo state at the start is exactly what the end of
/// the clip leaves behind: the loop point has no seam. `process(x, frame)` returns the new sample.
template <typename Process>
void Apply(Buffer& buffer, Process&& process) {
  std::vector<double>& s = buffer.samples();
  if (buffer.looping()) {
    for (std::size_t i = 0; i < s.size(); ++i) (void)process(s[i], i);
  }
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = process(s[i], i);
}

}  // namespace hs::soundgen
