// The sound library: every clip the game plays, with its category and how it is made.
#pragma once

#include "tools/soundgen/Synth.h"

#include <functional>
#include <string>
#include <vector>

namespace hs::soundgen {

/// Clips of one category are mastered to one loudness, so the game's own volumes decide the mix.
enum class Category {
  Effect,      ///< One-shot sound effects.
  Ambience,    ///< Weather loops, played quietly under the music.
  MenuMusic,   ///< Tunes the game plays at volume 0.4 (menus and start-up).
  StageMusic,  ///< Tunes the game plays at full volume (the five worlds).
};

/// Loudness a category is mastered to (gated RMS, dBFS). Menu tunes are played at 0.4 (-8 dB)
/// and stage tunes at 1.0, so menu tunes are mastered 8 dB hotter and both sound alike in game.
double TargetRmsDb(Category category);
const char* CategoryName(Category category);

struct Recipe {
  std::string name;
  Category category;
  /// Builds the clip; `rng` is seeded from the clip's name.
  std::function<Buffer(Rng&)> make;
};

std::vector<Recipe> EffectRecipes();
std::vector<Recipe> AmbienceRecipes();
std::vector<Recipe> MusicRecipes();
/// All of the above, in the order they are written.
std::vector<Recipe> Library();

}  // namespace hs::soundgen
