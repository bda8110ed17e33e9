// The generator's instruments: pitched voices built by additive and FM synthesis (so nothing
// aliases at our sample rate) and a small drum kit built from noise and swept sines.
#pragma once

#include "tools/soundgen/Synth.h"

namespace hs::soundgen {

enum class Timbre {
  MusicBox,  ///< Bright struck tine with a long ring.
  Bell,      ///< Inharmonic church-bell partials; the award and star sounds.
  Pluck,     ///< Harp or nylon string.
  EPiano,    ///< Two-operator FM electric piano.
  Flute,     ///< Breathy sine with delayed vibrato.
  Pad,       ///< Slow, detuned, soft strings-like bed.
  Bass,      ///< Round sine bass with a touch of second harmonic.
  Marimba,   ///< Wooden bar: fundamental plus the fourth partial.
  Lead,      ///< Soft square lead with vibrato.
};

/// Renders one note into `out` from `startSec` (wrapping on loops). `heldSec` is how long the key
/// is held; struck timbres ring on past it, sustained ones release after it.
void PlayNote(Buffer& out, Timbre timbre, double startSec, double midi, double heldSec, double velocity);

enum class Drum { Kick, Snare, Clap, Hat, Shaker, Tom, Rim };

/// Renders one drum hit; noise comes from `rng` so every hit is a little different, yet repeatable.
void PlayDrum(Buffer& out, Drum drum, double startSec, double velocity, Rng& rng);

}  // namespace hs::soundgen
