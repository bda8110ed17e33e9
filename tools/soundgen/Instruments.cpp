/*
 * Synthesises pitched notes and drum hits frame by frame and adds them to the caller's buffer, so
 * overlapping sounds mix. PlayNote turns the MIDI number into a frequency and picks a table of
 * partials and a Voice, which Additive renders; the electric piano goes to Fm instead, and Flute
 * lays breath noise over its Additive tone. The pitched paths share Level for loudness and Length
 * for duration, and those two must agree on when a note ends. PlayDrum stands apart, with its own
 * envelopes and noise drawn from the caller's Rng. Nothing else carries over from one call to the
 * next.
 */
#include "tools/soundgen/Instruments.h"

#include <algorithm>
#include <array>

namespace hs::soundgen {

namespace {

struct Partial {
  double ratio, amp, tau;  ///< Frequency ratio, level, and decay time constant in seconds (0: none).
};

// `sustained` decides which fields count: struck voices use attack, tau and ring, sustained ones
// attack, decay, sustain and release. The vibrato fields are read only by Additive, for both
// kinds.
struct Voice {
  double attack = 0.002;
  double tau = 1.0;        ///< Overall decay for struck voices; ignored when `sustained`.
  bool sustained = false;  ///< Sustained voices follow an ADSR and stop after the release.
  double decay = 0.1, sustain = 0.8, release = 0.2;
  double vibratoDepth = 0.0;  ///< Fraction of the frequency.
  double vibratoHz = 5.0;
  double ring = 1.0;  ///< How long a struck voice rings on after the key is released, in seconds.
};

double Level(const Voice& v, double t, double held) {
  if (v.sustained) return Adsr(t, held, v.attack, v.decay, v.sustain, v.release);
  // A struck voice decays on its own; releasing the key damps what is left over `ring` seconds.
  double level = Strike(t, v.attack, v.tau);
  // The damping spans exactly the `ring` seconds that Length adds after `held`, so it completes as
  // the rendering stops. With held 0.06 and ring 0.8 the note lasts 0.86 s.
  if (t > held) level *= 1.0 - Smooth((t - held) / v.ring);
  return level;
}

double Length(const Voice& v, double held) { return held + (v.sustained ? v.release : v.ring); }

void Additive(Buffer& out, double startSec, double hz, double held, double velocity, const Voice& voice,
              const Partial* partials, std::size_t count, double detuneCents = 0.0) {
  const long long start = static_cast<long long>(std::llround(startSec * kSampleRate));
  const std::size_t n = Frames(Length(voice, held));
  // The limit sits a little under the true half of the sample rate, which leaves room for vibrato
  // to push a partial up without folding back.
  const double nyquist = kSampleRate * 0.45;
  // There are 1200 cents to an octave, so at 440 Hz a detune of -7 gives about 438.2 Hz and +6
  // about 441.5 Hz.
  const double f0 = hz * std::pow(2.0, detuneCents / 1200.0);
  double phase = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double vib =
        1.0 + voice.vibratoDepth * std::sin(kTwoPi * voice.vibratoHz * t) * Smooth((t - 0.15) / 0.3);
    // Phase is accumulated because vibrato changes the frequency from frame to frame. Don't wrap
    // it at a full turn: it is multiplied by ratios such as 2.76, and a wrap would make those
    // partials jump.
    phase += kTwoPi * f0 * vib / kSampleRate;
    double sum = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
      const Partial& p = partials[k];
      // The test uses f0 without vibrato, so a partial is in or out for the whole note and can't
      // switch on and off midway.
      if (p.ratio * f0 >= nyquist) continue;
      const double decay = p.tau > 0.0 ? std::exp(-t / p.tau) : 1.0;
      // The offset of 0.7 radians per partial keeps their peaks from lining up at the start. The
      // sum therefore need not begin at zero, and the attack in Level has to bring it in.
      sum += p.amp * decay * std::sin(p.ratio * phase + static_cast<double>(k) * 0.7);
    }
    out.Add(start + static_cast<long long>(i), sum * Level(voice, t, held) * velocity);
  }
}

void Fm(Buffer& out, double startSec, double hz, double held, double velocity) {
  // Electric piano: the modulation index falls quickly, so the attack is bright and the body mellow.
  const long long start = static_cast<long long>(std::llround(startSec * kSampleRate));
  Voice v;
  v.attack = 0.003;
  v.tau = 1.2;
  v.ring = 0.25;
  const std::size_t n = Frames(Length(v, held));
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // The index falls from 1.95 at the start through about 0.94 at 0.25 s towards 0.35. Modulator
    // and carrier share one frequency, so the sidebands land on harmonics of the note.
    const double index = 1.6 * std::exp(-t / 0.25) + 0.35;
    const double mod = std::sin(kTwoPi * hz * t);
    double y = std::sin(kTwoPi * hz * t + index * mod);
    // A brief seventh harmonic adds the struck edge. It is left out of high notes, where it would
    // pass the same limit Additive uses.
    if (hz * 7.0 < kSampleRate * 0.45) y += 0.12 * std::exp(-t / 0.05) * std::sin(kTwoPi * hz * 7.0 * t);
    out.Add(start + static_cast<long long>(i), 0.8 * y * Level(v, t, held) * velocity);
  }
}

// The breath generator is seeded from pitch and start time, so a given note renders the same way
// on every run without needing an Rng from the caller.
void Flute(Buffer& out, double startSec, double hz, double held, double velocity) {
  static constexpr Partial kPartials[] = {{1, 1.0, 0}, {2, 0.22, 0}, {3, 0.08, 0}};
  Voice v;
  v.sustained = true;
  v.attack = 0.06;
  v.decay = 0.15;
  v.sustain = 0.8;
  v.release = 0.15;
  v.vibratoDepth = 0.005;
  v.vibratoHz = 5.2;
  Additive(out, startSec, hz, held, velocity, v, kPartials, std::size(kPartials));
  // Breath: noise in a band around the note, strongest at the attack.
  Rng rng(SeedFromName("breath") ^ static_cast<std::uint64_t>(hz * 1000.0 + startSec * 7919.0));
  Svf band;
  const long long start = static_cast<long long>(std::llround(startSec * kSampleRate));
  const std::size_t n = Frames(Length(v, held));
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double breath = band.Process(rng.Noise(), hz * 2.0, 2.0).band;
    // Breath falls from 0.17 to 0.05 of the note's level, and sharing Level makes it release
    // together with the tone.
    const double level = Level(v, t, held) * (0.05 + 0.12 * std::exp(-t / 0.08));
    out.Add(start + static_cast<long long>(i), breath * level * velocity);
  }
}

}  // namespace

// A Timbre without a case here adds nothing to the buffer.
void PlayNote(Buffer& out, Timbre timbre, double startSec, double midi, double heldSec, double velocity) {
  const double hz = MidiToHz(midi);
  switch (timbre) {
    case Timbre::MusicBox: {
      static constexpr Partial kPartials[] = {
          {1, 1.0, 1.2}, {2, 0.18, 0.5}, {3, 0.05, 0.3}, {5.42, 0.1, 0.12}};
      Voice v;
      v.attack = 0.0015;
      v.tau = 0.9;
      v.ring = 0.8;
      Additive(out, startSec, hz, heldSec, velocity, v, kPartials, std::size(kPartials));
      break;
    }
    case Timbre::Bell: {
      static constexpr Partial kPartials[] = {{0.5, 0.25, 1.6},  {1, 1.0, 1.2},    {2.0, 0.35, 0.7},
                                              {2.76, 0.3, 0.45}, {5.4, 0.18, 0.2}, {8.93, 0.08, 0.1}};
      Voice v;
      v.attack = 0.001;
      // The long overall decay leaves the fading to each partial's own tau, so the high ones die
      // first. Pluck and Marimba do the same.
      v.tau = 10.0;
      v.ring = 1.5;
      Additive(out, startSec, hz, heldSec, velocity, v, kPartials, std::size(kPartials));
      break;
    }
    case Timbre::Pluck: {
      // A plucked string: bright harmonics that die away faster than the fundamental.
      std::array<Partial, 10> partials{};
      // Harmonic 1 has level 0.9 and tau 0.7 s; harmonic 2 has about 0.42 and 0.40 s; harmonic 10
      // about 0.07 and 0.11 s.
      for (int k = 1; k <= 10; ++k) {
        partials[static_cast<std::size_t>(k - 1)] = {static_cast<double>(k), 0.9 / std::pow(k, 1.1),
                                                     0.7 / std::pow(k, 0.8)};
      }
      Voice v;
      v.attack = 0.002;
      v.tau = 10.0;
      v.ring = 0.15;
      Additive(out, startSec, hz, heldSec, velocity, v, partials.data(), partials.size());
      break;
    }
    case Timbre::EPiano:
      Fm(out, startSec, hz, heldSec, velocity);
      break;
    case Timbre::Flute:
      Flute(out, startSec, hz, heldSec, velocity);
      break;
    case Timbre::Pad: {
      std::array<Partial, 8> partials{};
      for (int k = 1; k <= 8; ++k) {
        partials[static_cast<std::size_t>(k - 1)] = {static_cast<double>(k), 0.6 / std::pow(k, 1.5), 0.0};
      }
      Voice v;
      v.sustained = true;
      v.attack = 0.35;
      v.decay = 0.4;
      v.sustain = 0.75;
      v.release = 0.5;
      v.vibratoDepth = 0.0015;
      v.vibratoHz = 0.9;
      // Three slightly detuned copies give the slow beating of a section instead of one oscillator.
      for (const double cents : {-7.0, 0.0, 6.0}) {
        // The copies add up in `out`, so each gets a third of the velocity to keep the level of
        // one voice.
        Additive(out, startSec, hz, heldSec, velocity / 3.0, v, partials.data(), partials.size(), cents);
      }
      break;
    }
    case Timbre::Bass: {
      // Only the fundamental holds steady; the upper partials fade, so a long note settles to a
      // plain sine.
      static constexpr Partial kPartials[] = {{1, 1.0, 0}, {2, 0.3, 0.4}, {3, 0.08, 0.2}};
      Voice v;
      v.sustained = true;
      v.attack = 0.006;
      v.decay = 0.25;
      v.sustain = 0.6;
      v.release = 0.08;
      Additive(out, startSec, hz, heldSec, velocity, v, kPartials, std::size(kPartials));
      break;
    }
    case Timbre::Marimba: {
      static constexpr Partial kPartials[] = {{1, 1.0, 0.45}, {4, 0.3, 0.06}, {9.9, 0.06, 0.02}};
      Voice v;
      v.attack = 0.001;
      v.tau = 10.0;
      v.ring = 0.3;
      Additive(out, startSec, hz, heldSec, velocity, v, kPartials, std::size(kPartials));
      break;
    }
    case Timbre::Lead: {
      std::array<Partial, 6> partials{};
      // Only odd harmonics, as in a square wave, but falling faster: the third is 0.14 against
      // 0.7, a fifth rather than a third.
      for (int k = 0; k < 6; ++k) {
        const double n = 2.0 * k + 1.0;
        partials[static_cast<std::size_t>(k)] = {n, 0.7 / (n * n * 0.5 + 0.5), 0.0};
      }
      Voice v;
      v.sustained = true;
      v.attack = 0.012;
      v.decay = 0.12;
      v.sustain = 0.7;
      v.release = 0.1;
      v.vibratoDepth = 0.004;
      v.vibratoHz = 5.5;
      Additive(out, startSec, hz, heldSec, velocity, v, partials.data(), partials.size());
      break;
    }
  }
}

// The noise drums draw one value per frame from `rng`, while Kick and Tom draw none. Adding,
// removing or reordering noise hits therefore changes the noise of later hits that share the
// generator.
void PlayDrum(Buffer& out, Drum drum, double startSec, double velocity, Rng& rng) {
  const long long start = static_cast<long long>(std::llround(startSec * kSampleRate));
  Svf filter;
  // Calls `sample` once per frame in time order, which the samples rely on because they advance a
  // phase or the filter.
  auto render = [&](double seconds, auto&& sample) {
    // Fade the last milliseconds so that a hit cut off before it has died away does not click.
    const std::size_t n = Frames(seconds);
    constexpr double kTail = 0.008;
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kSampleRate;
      // A kick, for example, is still at about 6% when its fade starts at 0.342 s.
      const double fade = 1.0 - Smooth((t - (seconds - kTail)) / kTail);
      out.Add(start + static_cast<long long>(i), sample(t) * velocity * fade);
    }
  };
  switch (drum) {
    case Drum::Kick: {
      double phase = 0.0;
      render(0.35, [&](double t) {
        // The pitch drops from 158 Hz towards 48 Hz, passing about 88 Hz after 0.03 s.
        const double hz = 48.0 + 110.0 * std::exp(-t / 0.03);
        phase += kTwoPi * hz / kSampleRate;
        return std::sin(phase) * std::exp(-t / 0.12) * Smooth(t / 0.002);
      });
      break;
    }
    case Drum::Snare: {
      render(0.25, [&](double t) {
        const double tone = 0.5 * std::sin(kTwoPi * 190.0 * t) * std::exp(-t / 0.04);
        const double noise = filter.Process(rng.Noise(), 4200.0, 0.6).band * std::exp(-t / 0.07);
        return (tone + 1.2 * noise) * Smooth(t / 0.001);
      });
      break;
    }
    case Drum::Clap: {
      // Three quick bursts then a short tail, as several hands never clap at exactly once.
      render(0.3, [&](double t) {
        double env = std::exp(-t / 0.09);
        for (const double burst : {0.0, 0.011, 0.022}) {
          // Taking the larger value keeps the envelope at 1 or below. At 0.011 s the tail is down
          // to about 0.885 and the second burst lifts it back to 1.
          if (t >= burst && t < burst + 0.01) env = std::max(env, std::exp(-(t - burst) / 0.004));
        }
        return filter.Process(rng.Noise(), 1500.0, 1.2).band * env * 1.6;
      });
      break;
    }
    case Drum::Hat: {
      render(0.09, [&](double t) {
        return filter.Process(rng.Noise(), 8000.0, 0.7).high * std::exp(-t / 0.02) * 0.6;
      });
      break;
    }
    case Drum::Shaker: {
      render(0.12, [&](double t) {
        const double env = Smooth(t / 0.02) * std::exp(-t / 0.035);
        return filter.Process(rng.Noise(), 6500.0, 1.0).band * env * 0.8;
      });
      break;
    }
    case Drum::Tom: {
      double phase = 0.0;
      render(0.4, [&](double t) {
        const double hz = 110.0 + 60.0 * std::exp(-t / 0.05);
        phase += kTwoPi * hz / kSampleRate;
        return std::sin(phase) * std::exp(-t / 0.15) * Smooth(t / 0.002) * 0.8;
      });
      break;
    }
    case Drum::Rim: {
      render(0.05, [&](double t) {
        return (std::sin(kTwoPi * 1700.0 * t) + 0.5 * filter.Process(rng.Noise(), 3000.0, 3.0).band) *
               std::exp(-t / 0.008) * 0.7;
      });
      break;
    }
  }
}

}  // namespace hs::soundgen
