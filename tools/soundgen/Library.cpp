/*
 * Sets the loudness target and the printable label for each category, and joins the three recipe
 * lists into one: effects, then ambience, then music.
 */
#include "tools/soundgen/Library.h"

namespace hs::soundgen {

double TargetRmsDb(Category category) {
  switch (category) {
    case Category::Effect:
      return -16.0;
    case Category::Ambience:
      return -16.0;
    case Category::MenuMusic:
      return -14.0;
    case Category::StageMusic:
      return -22.0;
  }
  return -20.0;
}

const char* CategoryName(Category category) {
  switch (category) {
    case Category::Effect:
      return "effect";
    case Category::Ambience:
      return "ambience";
    case Category::MenuMusic:
      return "menu music";
    case Category::StageMusic:
      return "stage music";
  }
  return "?";
}

std::vector<Recipe> Library() {
  std::vector<Recipe> all = EffectRecipes();
  for (auto* part : {AmbienceRecipes, MusicRecipes}) {
    // The returned vector lives until the inner loop ends, so its recipes can be moved out instead
    // of copied.
    for (Recipe& r : part()) all.push_back(std::move(r));
  }
  return all;
}

}  // namespace hs::soundgen
