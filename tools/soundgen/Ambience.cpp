// Weather loops. Each is built as a periodic signal: the noise is a fixed block the filters run
// over twice (see Apply), every slow modulation completes a whole number of cycles per loop, and
// drops that ring past the end wrap to the start. So the loop point cannot click.
#include "tools/soundgen/Library.h"

#include <algorithm>

namespace hs::soundgen {

namespace {

/// A slow swell that repeats exactly `cycles` times over the loop.
double Lfo(std::size_t frame, std::size_t length, double cycles, double phase) {
  return std::sin(kTwoPi * cycles * static_cast<double>(frame) / static_cast<double>(length) + phase);
}

Buffer Noise(std::size_t frames, Rng& rng) {
  Buffer b(frames, true);
  for (double& s : b.samples()) s = rng.Noise();
  return b;
}

Buffer Rain(Rng& rng) {
  const std::size_t n = Frames(10.0);
  // The steady hiss of rain on leaves: noise with the lows and the harsh top taken off.
  Buffer hiss = Noise(n, rng);
  Svf hissFilter, hissLow;
  Apply(hiss, [&](double x, std::size_t i) {
    const double swell = 1.0 + 0.12 * Lfo(i, n, 2.0, 0.3) + 0.06 * Lfo(i, n, 5.0, 1.9);
    const double band = hissFilter.Process(x, 2600.0, 0.5).low;
    return (band - hissLow.Process(band, 350.0, 0.7).low) * swell;
  });
  // A distant rumble gives it weight.
  Buffer rumble = Noise(n, rng);
  Svf rumbleFilter;
  Apply(rumble, [&](double x, std::size_t i) {
    return rumbleFilter.Process(x, 180.0, 0.6).low * (1.0 + 0.2 * Lfo(i, n, 1.0, 2.2));
  });
  Buffer out(n, true);
  out.Mix(hiss, 0, 0.6);
  out.Mix(rumble, 0, 0.9);
  // Drops: many faint ticks close by, fewer fuller plips on puddles.
  for (int i = 0; i < 450; ++i) {
    const long long at = static_cast<long long>(rng.Uniform() * static_cast<double>(n));
    const double hz = rng.Range(2500.0, 6500.0);
    const double tau = rng.Range(0.002, 0.006);
    const double gain = 0.12 * rng.Range(0.2, 1.0);
    for (std::size_t k = 0; k < Frames(tau * 6.0); ++k) {
      const double t = static_cast<double>(k) / kSampleRate;
      out.Add(at + static_cast<long long>(k), gain * std::sin(kTwoPi * hz * t) * Strike(t, 0.0005, tau));
    }
  }
  for (int i = 0; i < 45; ++i) {
    const long long at = static_cast<long long>(rng.Uniform() * static_cast<double>(n));
    const double from = rng.Range(700.0, 1300.0);
    const double gain = 0.1 * rng.Range(0.4, 1.0);
    double phase = 0.0;
    for (std::size_t k = 0; k < Frames(0.05); ++k) {
      const double t = static_cast<double>(k) / kSampleRate;
      phase += kTwoPi * from * (1.0 + 0.8 * t / 0.05) / kSampleRate;  // drops rise as the bubble closes
      const double fade = 1.0 - Smooth((t - 0.04) / 0.01);
      out.Add(at + static_cast<long long>(k), gain * std::sin(phase) * Strike(t, 0.001, 0.012) * fade);
    }
  }
  return out;
}

Buffer Wind(Rng& rng) {
  const std::size_t n = Frames(12.0);
  // The body of the wind: noise through a band whose centre and level follow slow gusts.
  Buffer body = Noise(n, rng);
  Svf bodyFilter, bodyDark;
  Apply(body, [&](double x, std::size_t i) {
    const double gust =
        0.5 + 0.3 * Lfo(i, n, 1.0, 0.0) + 0.15 * Lfo(i, n, 3.0, 1.3) + 0.05 * Lfo(i, n, 7.0, 0.4);
    const double hz = 350.0 + 650.0 * gust;
    // The band alone lets too much hiss through; real wind is mostly low and hollow.
    const double band = bodyFilter.Process(x, hz, 1.2).band;
    return bodyDark.Process(band, hz * 1.8, 0.6).low * (0.35 + 0.65 * gust);
  });
  // A thin whistle through a narrow, wandering band, loudest at the peaks of the gusts.
  Buffer whistle = Noise(n, rng);
  Svf whistleFilter;
  Apply(whistle, [&](double x, std::size_t i) {
    const double gust = 0.5 + 0.5 * Lfo(i, n, 2.0, 2.5);
    const double hz = 1100.0 + 500.0 * Lfo(i, n, 3.0, 0.7) + 250.0 * Lfo(i, n, 5.0, 2.0);
    return whistleFilter.Process(x, hz, 9.0).band * gust * gust;
  });
  // Low roar under it all.
  Buffer roar = Noise(n, rng);
  Svf roarFilter;
  Apply(roar, [&](double x, std::size_t i) {
    return roarFilter.Process(x, 140.0, 0.7).low * (0.7 + 0.3 * Lfo(i, n, 1.0, 0.8));
  });
  Buffer out(n, true);
  out.Mix(body, 0, 1.0);
  out.Mix(whistle, 0, 0.35);
  out.Mix(roar, 0, 0.8);
  return out;
}

}  // namespace

std::vector<Recipe> AmbienceRecipes() {
  return {
      {"rain", Category::Ambience, Rain},
      {"wind", Category::Ambience, Wind},
  };
}

}  // namespace hs::soundgen
