// The level tool's commands over many levels at once: the contact sheet of a world, the check of
// every level (validate, committed replays, a fresh solve) and the sweep of every level into
// docs/levels.md. Each level runs in a process of its own: every run is a whole engine with its
// own globals.
#pragma once

#include <string>
#include <vector>

namespace hs {

/// Draws the level as the game shows it `at` seconds in, headless, into a PNG. True on success.
bool RenderLevelPicture(const std::string& dataDir, const std::string& level, const std::string& file, double at);

/// The shipped levels of one world ("Level_<world>_<n>"), in order of n.
std::vector<std::string> WorldLevels(const std::string& dataDir, int world);

/// `hs-level sheet WORLD OUT.png`: every level of the world as a labelled thumbnail in one picture.
int SheetCommand(const std::vector<std::string>& args);
/// `hs-level check-all [--jobs N] [--replays DIR] [LEVELS...]`: prints a table; 0 when every level passes.
int CheckAllCommand(const std::vector<std::string>& args);
/// `hs-level sweep --all [--doc FILE] [--jobs N]`: sweeps every level and writes the figures.
int SweepAllCommand(const std::vector<std::string>& args);

/// Spearman's rank correlation of two equally long series (ties share their mean rank); 0 when
/// fewer than two values or when either series is constant.
double RankCorrelation(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace hs
