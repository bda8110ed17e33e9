// One-shot effects. Each is a small recipe of swept noise, pitched pings and instrument notes,
// shaped to sound like what happens on screen.
#include "tools/soundgen/Instruments.h"
#include "tools/soundgen/Library.h"

#include <algorithm>

namespace hs::soundgen {

namespace {

Buffer OneShot(double seconds) { return Buffer(Frames(seconds), false); }

/// Adds `seconds` of output from `sample(t)` starting at `startSec`. The last few milliseconds
/// fade out, so a layer that has not quite died away by its end never stops with a click.
template <typename Sample>
void Render(Buffer& out, double startSec, double seconds, Sample&& sample) {
  const long long start = static_cast<long long>(std::llround(startSec * kSampleRate));
  const std::size_t n = Frames(seconds);
  constexpr double kTail = 0.006;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double fade = 1.0 - Smooth((t - (seconds - kTail)) / kTail);
    out.Add(start + static_cast<long long>(i), sample(t) * fade);
  }
}

/// A sine ping: the grain of sparkles, ticks and drips.
void Ping(Buffer& out, double startSec, double hz, double tau, double gain) {
  Render(out, startSec, tau * 6.0,
         [&](double t) { return gain * std::sin(kTwoPi * hz * t) * Strike(t, 0.0008, tau); });
}

/// Scattered high pings: the glitter on collecting and award sounds.
void Sparkle(Buffer& out, Rng& rng, double startSec, double spanSec, int count, double lowHz, double highHz,
             double gain) {
  for (int i = 0; i < count; ++i) {
    const double at = startSec + spanSec * (static_cast<double>(i) + rng.Uniform()) / count;
    const double fade = 1.0 - 0.6 * static_cast<double>(i) / count;
    Ping(out, at, rng.Range(lowHz, highHz), rng.Range(0.015, 0.04), gain * fade * rng.Range(0.6, 1.0));
  }
}

/// Band-passed noise whose centre glides from `fromHz` to `toHz`: swishes and whooshes.
void NoiseSweep(Buffer& out, Rng& rng, double startSec, double seconds, double fromHz, double toHz, double q,
                double attack, double gain) {
  Svf filter;
  Render(out, startSec, seconds, [&](double t) {
    const double x = t / seconds;
    const double hz = fromHz * std::pow(toHz / fromHz, x);
    const double env = Smooth(t / attack) * (1.0 - Smooth((x - 0.35) / 0.65));
    return gain * filter.Process(rng.Noise(), hz, q).band * env;
  });
}

void AddReverb(Buffer& out, double mix, double size, double decay, double damp) {
  Buffer wet = out;
  Reverb reverb(size, decay, damp);
  Apply(wet, [&](double x, std::size_t) { return reverb.Process(x); });
  out.Mix(wet, 0, mix);
}

Buffer Button(double hz, double tau, double body) {
  // A soft, short tick: a high ping that drops a little in pitch, a wooden body under it and
  // a tiny noise transient for the finger.
  Buffer out = OneShot(0.09);
  double phase = 0.0;
  Rng rng(static_cast<std::uint64_t>(hz));
  Svf click;
  Render(out, 0.0, 0.09, [&](double t) {
    phase += kTwoPi * hz * (1.0 + 0.15 * std::exp(-t / 0.006)) / kSampleRate;
    const double ping = std::sin(phase) * Strike(t, 0.0005, tau);
    const double wood = body * std::sin(phase * 0.5) * Strike(t, 0.0008, tau * 1.6);
    const double tick = click.Process(rng.Noise(), 4500.0, 1.0).band * std::exp(-t / 0.0015);
    return ping + wood + 0.6 * tick;
  });
  return out;
}

Buffer MoveOut(Rng& rng) {
  // A panel sliding off screen: a falling whoosh with a soft tone gliding down with it.
  Buffer out = OneShot(0.6);
  NoiseSweep(out, rng, 0.0, 0.5, 2600.0, 320.0, 1.4, 0.07, 1.0);
  double phase = 0.0;
  Render(out, 0.0, 0.45, [&](double t) {
    phase += kTwoPi * (650.0 * std::pow(0.35, t / 0.45)) / kSampleRate;
    return 0.25 * std::sin(phase) * Smooth(t / 0.04) * (1.0 - Smooth(t / 0.45));
  });
  AddReverb(out, 0.25, 0.8, 0.7, 0.4);
  return out;
}

Buffer CollectFlower(Rng& rng) {
  // Two quick rising notes with glitter: small and friendly, it plays often.
  Buffer out = OneShot(0.55);
  PlayNote(out, Timbre::MusicBox, 0.0, 88, 0.06, 0.8);   // E6
  PlayNote(out, Timbre::MusicBox, 0.065, 95, 0.1, 1.0);  // B6
  Sparkle(out, rng, 0.03, 0.3, 7, 4000.0, 8000.0, 0.22);
  AddReverb(out, 0.2, 0.6, 0.6, 0.3);
  return out;
}

Buffer CollectSuperFlower(Rng& rng) {
  // A whole rising arpeggio with a swell and more glitter: the rare, special pick-up.
  Buffer out = OneShot(1.2);
  const double notes[] = {84, 88, 91, 96, 100};  // C6 E6 G6 C7 E7
  for (int i = 0; i < 5; ++i) PlayNote(out, Timbre::Bell, 0.055 * i, notes[i], 0.08, 0.55 + 0.08 * i);
  for (const double m : {72.0, 76.0, 79.0}) PlayNote(out, Timbre::Pad, 0.0, m, 0.45, 0.35);
  Sparkle(out, rng, 0.1, 0.8, 14, 3500.0, 9000.0, 0.2);
  AddReverb(out, 0.3, 1.0, 0.78, 0.3);
  return out;
}

Buffer Star(Rng& rng) {
  // A bright bell with its octave: one star lands on the win menu.
  Buffer out = OneShot(1.4);
  PlayNote(out, Timbre::Bell, 0.0, 88, 0.5, 1.0);   // E6
  PlayNote(out, Timbre::Bell, 0.0, 100, 0.3, 0.3);  // E7
  Sparkle(out, rng, 0.02, 0.35, 5, 5000.0, 9000.0, 0.1);
  AddReverb(out, 0.25, 1.0, 0.75, 0.25);
  return out;
}

Buffer SuperStar(Rng& rng) {
  // A major bell chord that opens up, with a shimmer rising through it.
  Buffer out = OneShot(2.0);
  const double chord[] = {84, 88, 91, 96};
  for (int i = 0; i < 4; ++i) PlayNote(out, Timbre::Bell, 0.045 * i, chord[i], 0.6, 0.75);
  double phase = 0.0;
  Render(out, 0.1, 1.2, [&](double t) {
    phase += kTwoPi * (2000.0 * std::pow(2.0, t / 1.2)) / kSampleRate;
    const double tremolo = 0.5 + 0.5 * std::sin(kTwoPi * 14.0 * t);
    return 0.08 * std::sin(phase) * tremolo * Smooth(t / 0.3) * (1.0 - Smooth((t - 0.5) / 0.7));
  });
  Sparkle(out, rng, 0.1, 1.2, 18, 4000.0, 9500.0, 0.16);
  AddReverb(out, 0.3, 1.1, 0.8, 0.25);
  return out;
}

Buffer UiAward(Rng& rng) {
  // A short fanfare climbing to a held top note that a bell doubles.
  Buffer out = OneShot(1.3);
  const double notes[] = {79, 84, 88};  // G5 C6 E6
  for (int i = 0; i < 3; ++i) PlayNote(out, Timbre::Lead, 0.075 * i, notes[i], 0.07, 0.6);
  PlayNote(out, Timbre::Lead, 0.225, 91, 0.5, 0.75);  // G6 held
  PlayNote(out, Timbre::Bell, 0.225, 91, 0.4, 0.5);
  for (const double m : {60.0, 64.0, 67.0}) PlayNote(out, Timbre::Pad, 0.2, m, 0.4, 0.4);
  Sparkle(out, rng, 0.25, 0.7, 9, 4500.0, 9000.0, 0.12);
  AddReverb(out, 0.25, 0.9, 0.75, 0.3);
  return out;
}

Buffer Cut(Rng& rng, bool rising) {
  // A quick swish through the air and the snip of the rope parting.
  Buffer out = OneShot(0.24);
  if (rising) {
    NoiseSweep(out, rng, 0.0, 0.16, 1200.0, 6500.0, 2.2, 0.015, 1.0);
    Ping(out, 0.095, 5200.0, 0.006, 0.5);
    Ping(out, 0.1, 3100.0, 0.01, 0.3);
  } else {
    NoiseSweep(out, rng, 0.0, 0.18, 6000.0, 1500.0, 2.0, 0.01, 1.0);
    Ping(out, 0.02, 4600.0, 0.007, 0.5);
    Ping(out, 0.025, 2700.0, 0.01, 0.3);
  }
  return out;
}

Buffer Portal(Rng& rng) {
  // A whooshing rise through a resonant filter, with a shimmering cluster of detuned tones.
  Buffer out = OneShot(1.5);
  NoiseSweep(out, rng, 0.0, 1.0, 300.0, 4200.0, 4.0, 0.15, 0.9);
  const double detune[] = {0.0, 0.011, -0.009, 0.5, 0.503};
  for (const double d : detune) {
    double phase = 0.0;
    Render(out, 0.0, 1.1, [&](double t) {
      const double hz =
          520.0 * (1.0 + d) * std::pow(2.0, 1.2 * t / 1.1) * (1.0 + 0.01 * std::sin(kTwoPi * 6.0 * t));
      phase += kTwoPi * hz / kSampleRate;
      const double shimmer = 0.6 + 0.4 * std::sin(kTwoPi * 11.0 * t + d * 40.0);
      return 0.12 * std::sin(phase) * shimmer * Smooth(t / 0.2) * (1.0 - Smooth((t - 0.5) / 0.6));
    });
  }
  Sparkle(out, rng, 0.4, 0.7, 8, 3000.0, 7000.0, 0.08);
  AddReverb(out, 0.4, 1.2, 0.8, 0.35);
  return out;
}

Buffer Pop(Rng& rng, double fromHz, double toHz, double wobbleHz, bool bubble) {
  // A wet jelly pop: a pitch drop like a cork, a squelch of low noise and the body wobbling after.
  Buffer out = OneShot(0.4);
  double phase = 0.0;
  Render(out, 0.0, 0.2, [&](double t) {
    phase += kTwoPi * (toHz + (fromHz - toHz) * std::exp(-t / 0.018)) / kSampleRate;
    return std::sin(phase) * Strike(t, 0.0008, 0.05);
  });
  Svf squelch;
  Render(out, 0.0, 0.15, [&](double t) {
    const double hz = 1400.0 * std::exp(-t / 0.04) + 250.0;
    return 0.9 * squelch.Process(rng.Noise(), hz, 2.5).low * Strike(t, 0.001, 0.03);
  });
  Render(out, 0.02, 0.35, [&](double t) {
    const double wobble = 0.5 + 0.5 * std::sin(kTwoPi * 24.0 * t);
    return 0.35 * std::sin(kTwoPi * wobbleHz * t) * wobble * Strike(t, 0.01, 0.08);
  });
  if (bubble) {
    double bubblePhase = 0.0;
    Render(out, 0.075, 0.08, [&](double t) {
      bubblePhase += kTwoPi * (400.0 + 900.0 * t / 0.08) / kSampleRate;
      return 0.35 * std::sin(bubblePhase) * Strike(t, 0.001, 0.02);
    });
  }
  return out;
}

Buffer Love(Rng& rng, const double (&notes)[4], const double (&pad)[3]) {
  // A warm, rising chime: soft notes climbing over a gentle swell.
  Buffer out = OneShot(1.6);
  for (int i = 0; i < 4; ++i) PlayNote(out, Timbre::EPiano, 0.11 * i, notes[i], 0.35, 0.45 + 0.1 * i);
  for (int i = 0; i < 4; ++i) PlayNote(out, Timbre::MusicBox, 0.11 * i + 0.005, notes[i] + 12, 0.2, 0.18);
  for (const double m : pad) PlayNote(out, Timbre::Pad, 0.0, m, 0.6, 0.5);
  Sparkle(out, rng, 0.35, 0.6, 5, 4000.0, 7000.0, 0.06);
  AddReverb(out, 0.35, 1.1, 0.78, 0.4);
  return out;
}

}  // namespace

std::vector<Recipe> EffectRecipes() {
  const Category fx = Category::Effect;
  return {
      {"button_1", fx, [](Rng&) { return Button(1320.0, 0.012, 0.45); }},
      {"button_2", fx, [](Rng&) { return Button(1050.0, 0.016, 0.6); }},
      {"MoveOut", fx, MoveOut},
      {"collect_flower", fx, CollectFlower},
      {"collect_super_flower", fx, CollectSuperFlower},
      {"star", fx, Star},
      {"super_star", fx, SuperStar},
      {"ui_award", fx, UiAward},
      {"sound_cut_1", fx, [](Rng& rng) { return Cut(rng, true); }},
      {"sound_cut_2", fx, [](Rng& rng) { return Cut(rng, false); }},
      {"portal", fx, Portal},
      {"pop_1", fx, [](Rng& rng) { return Pop(rng, 950.0, 150.0, 210.0, false); }},
      {"pop_2", fx, [](Rng& rng) { return Pop(rng, 720.0, 110.0, 170.0, true); }},
      {"sound_love_1", fx,
       [](Rng& rng) {
         return Love(rng, {72, 76, 79, 84}, {60, 64, 67});
       }},
      {"sound_love_2", fx,
       [](Rng& rng) {
         return Love(rng, {77, 81, 84, 89}, {65, 69, 72});
       }},
  };
}

}  // namespace hs::soundgen
