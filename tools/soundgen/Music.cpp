// The tunes: a small sequencer that reads a chord chart and a written melody, derives bass, pad,
// arpeggio and drums from them, and renders the whole thing into a circular buffer so that the
// last notes and the reverb ring on into the first bar: every tune loops without a seam.
#include "tools/soundgen/Instruments.h"
#include "tools/soundgen/Library.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace hs::soundgen {

namespace {

struct Song {
  const char* name;
  Category category;
  double bpm;
  /// Bars separated by '|'; several chords in one bar share it evenly ("C | Am | F G").
  const char* chords;
  /// Space-separated "pitch:eighths" tokens ("E5:2"); "r" is a rest.
  const char* melody;
  Timbre lead;
  double leadGain;
  double leadEcho;  ///< Level of a dotted-quarter echo on the lead (0: none).
  /// One character per eighth: a chord-tone index (0-3, higher wraps up an octave) or '.'.
  const char* arpPattern;
  Timbre arp;
  double arpGain;
  double padGain;
  /// One character per eighth: 'R' root, 'F' fifth, 'O' octave, '3' third, '-' hold, '.' rest.
  const char* bassPattern;
  double bassGain;
  /// One character per sixteenth for one bar, repeated: 'x' full hit, 'o' soft, '.' none.
  const char* kick;
  const char* snare;
  Drum snareDrum;
  const char* hat;
  Drum hatDrum;
  double drumGain;
  double reverb;  ///< Wet level of the shared reverb.
};

struct Chord {
  int root;  ///< Pitch class, 0 = C.
  std::vector<int> intervals;
};

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

int PitchClass(char letter) {
  switch (letter) {
    case 'C':
      return 0;
    case 'D':
      return 2;
    case 'E':
      return 4;
    case 'F':
      return 5;
    case 'G':
      return 7;
    case 'A':
      return 9;
    case 'B':
      return 11;
    default:
      Fail(std::string("bad note letter '") + letter + "'");
  }
}

int Accidental(const std::string& s, std::size_t& i) {
  if (i < s.size() && s[i] == '#') return ++i, 1;
  if (i < s.size() && s[i] == 'b') return ++i, -1;
  return 0;
}

/// "F#5" -> MIDI note number (C4 = 60).
int ParsePitch(const std::string& s) {
  if (s.empty()) Fail("empty pitch");
  std::size_t i = 1;
  int pc = PitchClass(s[0]);
  pc += Accidental(s, i);
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) Fail("pitch without octave: " + s);
  return 12 * (std::atoi(s.c_str() + i) + 1) + pc;
}

Chord ParseChord(const std::string& s) {
  std::size_t i = 1;
  Chord c{PitchClass(s.at(0)), {}};
  c.root = (c.root + Accidental(s, i) + 12) % 12;
  const std::string quality = s.substr(i);
  if (quality.empty())
    c.intervals = {0, 4, 7};
  else if (quality == "m")
    c.intervals = {0, 3, 7};
  else if (quality == "7")
    c.intervals = {0, 4, 7, 10};
  else if (quality == "maj7")
    c.intervals = {0, 4, 7, 11};
  else if (quality == "m7")
    c.intervals = {0, 3, 7, 10};
  else if (quality == "sus4")
    c.intervals = {0, 5, 7};
  else if (quality == "sus2")
    c.intervals = {0, 2, 7};
  else
    Fail("unknown chord quality: " + s);
  return c;
}

/// The chord sounding at each eighth of the tune.
std::vector<Chord> ChordPerEighth(const char* chart) {
  std::vector<Chord> out;
  std::stringstream bars(chart);
  std::string bar;
  while (std::getline(bars, bar, '|')) {
    std::stringstream words(bar);
    std::vector<Chord> inBar;
    for (std::string w; words >> w;) inBar.push_back(ParseChord(w));
    if (inBar.empty() || 8 % inBar.size() != 0) Fail(std::string("bad bar in chart: ") + chart);
    for (const Chord& c : inBar) {
      for (std::size_t k = 0; k < 8 / inBar.size(); ++k) out.push_back(c);
    }
  }
  return out;
}

struct Event {
  double eighth;  ///< Start, in eighths from the top of the loop.
  double length;  ///< In eighths.
  int midi;
};

std::vector<Event> ParseMelody(const char* text) {
  std::vector<Event> out;
  std::stringstream in(text);
  double at = 0.0;
  for (std::string token; in >> token;) {
    const std::size_t colon = token.find(':');
    if (colon == std::string::npos) Fail("melody token without length: " + token);
    const double length = std::atof(token.c_str() + colon + 1);
    const std::string pitch = token.substr(0, colon);
    if (pitch != "r") out.push_back({at, length, ParsePitch(pitch)});
    at += length;
  }
  return out;
}

double MelodyLength(const char* text) {
  std::stringstream in(text);
  double at = 0.0;
  for (std::string token; in >> token;) at += std::atof(token.c_str() + token.find(':') + 1);
  return at;
}

/// Pad voicing: every chord tone placed between G3 and F#4, the close middle register.
std::vector<int> PadVoicing(const Chord& c) {
  std::vector<int> notes;
  for (const int iv : c.intervals) {
    int m = 48 + (c.root + iv) % 12;
    if (m < 55) m += 12;
    notes.push_back(m);
  }
  return notes;
}

int BassRoot(const Chord& c) {
  const int m = 36 + c.root;
  return m > 43 ? m - 12 : m;
}

bool SameChord(const Chord& a, const Chord& b) { return a.root == b.root && a.intervals == b.intervals; }

Buffer RenderSong(const Song& song, Rng& rng) {
  const std::vector<Chord> chords = ChordPerEighth(song.chords);
  const std::size_t eighths = chords.size();
  if (MelodyLength(song.melody) != static_cast<double>(eighths)) {
    Fail(std::string(song.name) + ": melody and chord chart differ in length");
  }
  const double eighth = 30.0 / song.bpm;
  const std::size_t frames = Frames(eighths * eighth);
  // A little human timing and touch; drawn from the song's own seeded generator.
  auto when = [&](double e) { return e * eighth + rng.Range(-0.004, 0.004); };
  auto touch = [&](double v) { return v * rng.Range(0.88, 1.0); };

  Buffer dry(frames, true), send(frames, true), lead(frames, true);

  for (const Event& ev : ParseMelody(song.melody)) {
    PlayNote(lead, song.lead, when(ev.eighth), ev.midi, ev.length * eighth * 0.92, touch(1.0));
  }
  if (song.leadEcho > 0.0) {
    Buffer echoed = lead;
    Echo echo(3.0 * eighth, 0.35, 2500.0);
    Apply(echoed, [&](double x, std::size_t) { return echo.Process(x); });
    lead.Mix(echoed, 0, song.leadEcho);
  }
  dry.Mix(lead, 0, song.leadGain);
  send.Mix(lead, 0, song.leadGain);

  if (song.padGain > 0.0) {
    Buffer pad(frames, true);
    std::size_t i = 0;
    while (i < eighths) {
      std::size_t j = i + 1;
      while (j < eighths && SameChord(chords[j], chords[i])) ++j;
      for (const int m : PadVoicing(chords[i]))
        PlayNote(pad, Timbre::Pad, i * eighth, m, (j - i) * eighth, 1.0);
      i = j;
    }
    dry.Mix(pad, 0, song.padGain);
    send.Mix(pad, 0, song.padGain * 1.3);
  }

  if (song.arpPattern && song.arpGain > 0.0) {
    Buffer arp(frames, true);
    for (std::size_t e = 0; e < eighths; ++e) {
      const char c = song.arpPattern[e % 8];
      if (c == '.') continue;
      const Chord& chord = chords[e];
      const int index = c - '0';
      const int size = static_cast<int>(chord.intervals.size());
      const int m =
          60 + chord.root + chord.intervals[static_cast<std::size_t>(index % size)] + 12 * (index / size);
      PlayNote(arp, song.arp, when(static_cast<double>(e)), m > 76 ? m - 12 : m, eighth * 0.8, touch(0.9));
    }
    dry.Mix(arp, 0, song.arpGain);
    send.Mix(arp, 0, song.arpGain);
  }

  if (song.bassPattern && song.bassGain > 0.0) {
    Buffer bass(frames, true);
    for (std::size_t e = 0; e < eighths; ++e) {
      const char c = song.bassPattern[e % 8];
      if (c == '.' || c == '-') continue;
      std::size_t hold = 1;
      while (e + hold < eighths && song.bassPattern[(e + hold) % 8] == '-') ++hold;
      const Chord& chord = chords[e];
      const int root = BassRoot(chord);
      int m = root;
      if (c == 'F') m = root + 7;
      if (c == 'O') m = root + 12;
      if (c == '3') m = root + chord.intervals[1];
      PlayNote(bass, Timbre::Bass, when(static_cast<double>(e)), m, hold * eighth * 0.9, touch(1.0));
    }
    dry.Mix(bass, 0, song.bassGain);
  }

  Buffer drums(frames, true);
  const std::size_t sixteenths = eighths * 2;
  auto drumLine = [&](const char* pattern, Drum drum, double gain) {
    if (!pattern) return;
    for (std::size_t s = 0; s < sixteenths; ++s) {
      const char c = pattern[s % 16];
      if (c == '.') continue;
      PlayDrum(drums, drum, when(s * 0.5), touch(c == 'x' ? gain : gain * 0.5), rng);
    }
  };
  drumLine(song.kick, Drum::Kick, 1.0);
  drumLine(song.snare, song.snareDrum, 0.7);
  drumLine(song.hat, song.hatDrum, 0.5);
  dry.Mix(drums, 0, song.drumGain);
  send.Mix(drums, 0, song.drumGain * 0.3);

  Reverb reverb(1.3, 0.84, 0.35);
  Apply(send, [&](double x, std::size_t) { return reverb.Process(x); });
  dry.Mix(send, 0, song.reverb);
  DcBlocker dc;
  Apply(dry, [&](double x, std::size_t) { return dc.Process(x); });
  return dry;
}

std::vector<Song> Songs() {
  const Category menu = Category::MenuMusic;
  const Category stage = Category::StageMusic;
  return {
      // Menus: a cosy music box over plucked chords, like opening a toy chest.
      {"menuMusic",
       menu,
       100.0,
       "C | G | Am | F | C | F | Dm | G",
       "E5:2 G5:2 C6:2 G5:2  B5:3 A5:1 G5:4  A5:2 C6:2 E6:2 C6:2  A5:3 G5:1 F5:4 "
       "E5:2 G5:2 C6:2 E6:2  D6:2 C6:1 A5:1 F5:4  F5:2 A5:2 D6:2 C6:2  B5:2 D6:2 G5:2 r:2",
       Timbre::MusicBox,
       0.55,
       0.0,
       "0.1.2.1.",
       Timbre::Pluck,
       0.3,
       0.22,
       "R...F...",
       0.5,
       "x.......x.......",
       "....o.......o...",
       Drum::Rim,
       "..o...o...o...o.",
       Drum::Shaker,
       0.45,
       0.35},
      // Start-up: a warm welcome on electric piano, no drums.
      {"music",
       menu,
       88.0,
       "F | Dm | Bb | C | F | Am | Bb | C",
       "C5:3 F5:1 A5:4  A5:2 G5:2 F5:2 D5:2  F5:3 Bb4:1 D5:4  E5:2 G5:2 C6:2 Bb5:2 "
       "A5:3 C6:1 F5:4  E5:2 A5:2 C6:2 E5:2  D5:2 F5:2 Bb5:2 A5:2  G5:4 E5:2 C5:2",
       Timbre::EPiano,
       0.6,
       0.2,
       "0.1.2.3.",
       Timbre::Pluck,
       0.25,
       0.3,
       "R---F---",
       0.5,
       nullptr,
       nullptr,
       Drum::Rim,
       "....o.......o...",
       Drum::Shaker,
       0.4,
       0.4},
      // World 1, the sunny meadow: bouncy plucked lead, marimba and a light beat.
      {"stage1music",
       stage,
       112.0,
       "G | Em | C | D | G | Em | Am | D",
       "G5:1 r:1 D5:1 G5:1 B5:2 A5:2  G5:1 r:1 E5:1 G5:1 B5:2 r:2  C6:1 r:1 B5:1 A5:1 G5:2 E5:2 "
       "F#5:2 A5:2 D6:2 r:2  B5:1 r:1 A5:1 B5:1 D6:2 B5:2  G5:1 r:1 F#5:1 G5:1 E5:2 r:2 "
       "E5:1 G5:1 A5:1 C6:1 B5:2 A5:2  F#5:2 E5:1 F#5:1 A5:2 D5:2",
       Timbre::Pluck,
       0.6,
       0.25,
       "0.1.2.1.",
       Timbre::Marimba,
       0.32,
       0.16,
       "R..RF.R.",
       0.55,
       "x.......x.x.....",
       "....x.......x...",
       Drum::Clap,
       "..x...x...x...x.",
       Drum::Hat,
       0.5,
       0.25},
      // World 2, the rainy garden: wistful electric piano with droplet-like bells.
      {"stage2music",
       stage,
       84.0,
       "Am | F | C | G | Am | F | Dm | E",
       "E5:3 A5:1 C6:2 B5:2  A5:4 r:2 C5:2  G5:3 E5:1 C5:2 E5:2  D5:4 r:2 B4:2 "
       "C5:2 E5:2 A5:2 G5:2  F5:3 E5:1 C5:4  D5:2 F5:2 A5:2 F5:2  G#5:4 B5:2 E5:2",
       Timbre::EPiano,
       0.6,
       0.2,
       "0.2.1.2.",
       Timbre::MusicBox,
       0.2,
       0.32,
       "R---R-F-",
       0.5,
       "x.........x.....",
       "....o.......o...",
       Drum::Rim,
       "..o...o...o...o.",
       Drum::Shaker,
       0.4,
       0.45},
      // World 3, the windy hills: a flute over rolling plucked strings and toms.
      {"stage3music",
       stage,
       100.0,
       "Dm | G | Dm | G | Bb | C | Dm | C",
       "D5:2 E5:1 F5:1 A5:4  B5:2 A5:1 G5:1 D5:4  F5:1 G5:1 A5:2 C6:2 A5:2  G5:3 F5:1 E5:2 D5:2 "
       "D5:2 F5:2 Bb5:3 A5:1  G5:2 E5:2 C5:2 E5:2  F5:2 A5:2 D6:3 C6:1  A5:2 G5:2 E5:4",
       Timbre::Flute,
       0.55,
       0.2,
       "01210121",
       Timbre::Pluck,
       0.22,
       0.2,
       "R..R..F.",
       0.5,
       "x.....x...x.....",
       "....o.......o..o",
       Drum::Tom,
       "o.o.o.o.o.o.o.o.",
       Drum::Shaker,
       0.45,
       0.35},
      // World 4, the starry night: slow bells over a deep pad, hardly any beat.
      {"stage4music",
       stage,
       80.0,
       "Em | Cmaj7 | Am7 | B7 | Em | Cmaj7 | Am | B7",
       "B5:4 G5:2 E5:2  G5:3 B5:1 E6:4  C6:2 B5:2 A5:2 E5:2  F#5:4 A5:2 D#5:2 "
       "E5:2 G5:2 B5:4  C6:3 B5:1 G5:4  A5:2 C6:2 E6:2 C6:2  B5:4 A5:2 F#5:2",
       Timbre::Bell,
       0.45,
       0.25,
       "0..2..1.",
       Timbre::MusicBox,
       0.18,
       0.36,
       "R-------",
       0.45,
       nullptr,
       nullptr,
       Drum::Rim,
       "........o.......",
       Drum::Shaker,
       0.35,
       0.55},
      // World 5, the festival of hearts: bright lead, marimba and a dancing beat.
      {"stage5music",
       stage,
       120.0,
       "Bb | Gm | Eb | F | Bb | Gm | Eb | F",
       "F5:1 F5:1 Bb5:2 D6:2 Bb5:2  D6:1 C6:1 Bb5:2 G5:4  G5:1 Bb5:1 Eb6:2 D6:2 C6:2  C6:2 A5:2 F5:4 "
       "D6:1 D6:1 F6:2 D6:2 Bb5:2  C6:1 Bb5:1 A5:2 G5:4  Eb5:1 G5:1 Bb5:2 Eb6:2 D6:2  C6:3 A5:1 F5:2 r:2",
       Timbre::Lead,
       0.45,
       0.2,
       "01210121",
       Timbre::Marimba,
       0.3,
       0.16,
       "R.ROR.FO",
       0.55,
       "x...x...x...x...",
       "....x.......x...",
       Drum::Clap,
       "..x...x...x...x.",
       Drum::Hat,
       0.5,
       0.25},
  };
}

}  // namespace

std::vector<Recipe> MusicRecipes() {
  std::vector<Recipe> out;
  for (const Song& song : Songs()) {
    out.push_back({song.name, song.category, [song](Rng& rng) { return RenderSong(song, rng); }});
  }
  return out;
}

}  // namespace hs::soundgen
