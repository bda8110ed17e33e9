// Checks of a level file (docs/level-tool.md lists them): it loads, its references resolve, it
// has one Boy and one Girl, a camera with the level controller and the swipe input, at most three
// flowers plus one super flower, ropes long enough for links, portals in pairs, positive timers,
// blobs that start inside the view and off the spikes, hinges on bodies, star doors the game
// manager has a number of stars for, and (shipped levels) no development helpers.
#pragma once

#include <string>
#include <vector>

namespace hs {

struct ValidateOptions {
  /// A level the game ships: development helpers (an `Unblocker`) are faults.
  bool shipped = true;
  /// How the lines name the file; empty: "<dataDir>/scenes/<level>.json".
  std::string file;
  /// The path the engine knows the file by, shown as `file` in the engine's own lines.
  std::string shownFrom;
  /// The main scene whose game manager holds the star doors' numbers; empty:
  /// "<dataDir>/scenes/Main.json". Without that file nothing is said about doors.
  std::string mainScene;
};

/// One line per fault, "<file>: <object>: <fault>"; empty when the level is sound.
std::vector<std::string> ValidateLevel(const std::string& dataDir, const std::string& level,
                                       const ValidateOptions& options = {});
/// Checks a level file anywhere: a file of dataDir/scenes as a shipped level, any other file
/// with the game's prefabs and art (as shipped when `asShipped`). A bare name is a scene of dataDir.
std::vector<std::string> ValidateFile(const std::string& dataDir, const std::string& path, bool asShipped = false);
/// Names of every Level_* scene in dataDir/scenes, sorted.
std::vector<std::string> ShippedLevels(const std::string& dataDir);

}  // namespace hs
