/*
 * Implements the pieces a clip is built from: seeded noise, additive buffers, envelopes and
 * filters. The envelopes depend only on their arguments, while the filters, reverb and echo carry
 * state between samples, so each signal needs its own instance, fed in order. Buffer sums rather
 * than overwrites, which lets voices overlap.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>

namespace hs::soundgen {

std::size_t Frames(double seconds) {
  // Negative times become 0 before the cast, since converting a negative double to an unsigned
  // type is undefined.
  return static_cast<std::size_t>(std::max(0.0, std::round(seconds * kSampleRate)));
}

double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

std::uint64_t Rng::NextU64() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t SeedFromName(std::string_view name) {
  std::uint64_t h = 1469598103934665603ull;
  for (const char c : name) {
    // Whether char is signed varies by platform; the cast keeps seeds equal for bytes above 127.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

void Buffer::Add(long long i, double v) {
  const long long n = static_cast<long long>(samples_.size());
  if (n == 0) return;
  if (looping_) {
    i %= n;
    // A negative remainder is shifted up, so frame -1 of 100 lands on 99.
    if (i < 0) i += n;
  } else if (i < 0 || i >= n) {
    return;
  }
  samples_[static_cast<std::size_t>(i)] += v;
}

void Buffer::Mix(const Buffer& other, long long offset, double gain) {
  for (std::size_t i = 0; i < other.size(); ++i) Add(offset + static_cast<long long>(i), other[i] * gain);
}

void Buffer::Scale(double gain) {
  for (double& s : samples_) s *= gain;
}

double Adsr(double t, double held, double attack, double decay, double sustain, double release) {
  if (t < 0.0) return 0.0;
  auto level = [&](double u) {
    if (u < attack) return attack > 0.0 ? u / attack : 1.0;
    u -= attack;
    if (u < decay) return 1.0 + (sustain - 1.0) * (u / decay);
    return sustain;
  };
  if (t < held) return level(t);
  // Release starts from the level actually reached: a note held 0.05 s with a 0.1 s attack fades
  // from 0.5, without a jump.
  const double atRelease = level(held);
  const double r = t - held;
  if (release <= 0.0 || r >= release) return 0.0;
  // Exponential-looking release that still reaches zero exactly at its end.
  const double x = 1.0 - r / release;
  return atRelease * x * x;
}

double Strike(double t, double attack, double tau) {
  if (t < 0.0) return 0.0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

double Smooth(double x) {
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  return 0.5 - 0.5 * std::cos(kPi * x);
}

Svf::Out Svf::Process(double x, double cutoffHz, double q) {
  // The tangent below grows without bound towards half the sample rate, so the cutoff stops at
  // 9922.5 Hz.
  const double fc = std::clamp(cutoffHz, 10.0, kSampleRate * 0.45);
  const double g = std::tan(kPi * fc / kSampleRate);
  const double k = 1.0 / std::max(q, 0.05);
  const double a1 = 1.0 / (1.0 + g * (g + k));
  const double a2 = g * a1;
  const double a3 = g * a2;
  const double v3 = x - ic2_;
  const double v1 = a1 * ic1_ + a2 * v3;
  const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  return {v2, v1, x - k * v1 - v2};
}

double OnePole::Process(double x, double cutoffHz) {
  const double a = 1.0 - std::exp(-kTwoPi * cutoffHz / kSampleRate);
  z_ += a * (x - z_);
  return z_;
}

double DcBlocker::Process(double x) {
  // A constant input cancels in x - x1_, and what remains in y1_ shrinks by 0.15% per sample.
  const double y = x - x1_ + 0.9985 * y1_;
  x1_ = x;
  y1_ = y;
  return y;
}

Reverb::Reverb(double size, double decay, double damp) : decay_(decay), damp_(damp) {
  // Mutually prime lengths (in 22.05 kHz frames) keep the echoes from lining up into a buzz.
  static constexpr int kCombs[] = {557, 593, 641, 677, 733, 769};
  static constexpr int kAllPasses[] = {225, 341, 441};
  for (const int n : kCombs) {
    Comb c;
    // At size 1.3, 557 becomes 724 frames. The minimum of one keeps the position's remainder
    // valid.
    c.line.assign(static_cast<std::size_t>(std::max(1.0, n * size)), 0.0);
    combs_.push_back(std::move(c));
  }
  for (const int n : kAllPasses) {
    AllPass a;
    a.line.assign(static_cast<std::size_t>(std::max(1.0, n * size)), 0.0);
    allPasses_.push_back(std::move(a));
  }
}

double Reverb::Process(double x) {
  double out = 0.0;
  for (Comb& c : combs_) {
    // Read before the slot is overwritten, so the delay is the full line length.
    const double y = c.line[c.pos];
    c.store = y * (1.0 - damp_) + c.store * damp_;
    c.line[c.pos] = x + c.store * decay_;
    c.pos = (c.pos + 1) % c.line.size();
    out += y;
  }
  out /= static_cast<double>(combs_.size());
  for (AllPass& a : allPasses_) {
    const double b = a.line[a.pos];
    a.line[a.pos] = out + b * 0.5;
    a.pos = (a.pos + 1) % a.line.size();
    // Here out is still this stage's input; the result then feeds the next stage.
    out = b - out * 0.5;
  }
  return out;
}

Echo::Echo(double seconds, double feedback, double toneHz)
    : line_(std::max<std::size_t>(1, Frames(seconds)), 0.0), feedback_(feedback), toneHz_(toneHz) {}

double Echo::Process(double x) {
  const double delayed = line_[pos_];
  // The repeat is filtered on every trip round the line, so later echoes get darker. Only the
  // delayed signal is returned, leaving the caller to mix in the dry one.
  line_[pos_] = x + tone_.Process(delayed, toneHz_) * feedback_;
  pos_ = (pos_ + 1) % line_.size();
  return delayed;
}

}  // namespace hs::soundgen
