// Where the game's data lives. One search, run once at start-up, picks the data folder from, in
// this order: the --assets option, the HEARTSTRINGS_ASSETS environment variable, the installed
// location beside the program (../share/heartstrings from its bin/ folder), and the source tree of
// the development build the program was compiled in (only when it runs from that build tree).
//
// A folder named by --assets or HEARTSTRINGS_ASSETS is the only one tried: a modder who points
// the game at a folder must never be handed another data set without a word.
//
// Data made by the build (the sound clips of tools/soundgen) sits beside the shipped data once
// installed; a development build keeps it in its build tree, and the search looks there when the
// chosen folder does not hold it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hs {

/// The game's data folders, absolute.
struct DataPaths {
  std::filesystem::path
      data;  ///< shipped data: scenes/, prefabs/, art/, anim/, audio/, resources/, settings/
  std::filesystem::path generated;  ///< data made by the build (audio/*.wav); `data` itself once installed
  std::string
      from;  ///< the place that won: "--assets", "HEARTSTRINGS_ASSETS", "installed", "development build"
};

/// Everything the search looks at. `FromProcess` describes this program; tests describe others.
struct DataSearch {
  std::filesystem::path option;             ///< --assets DIR; empty when not given
  std::filesystem::path environment;        ///< $HEARTSTRINGS_ASSETS; empty when unset or empty
  std::filesystem::path executable;         ///< this program's file; empty when it cannot be found
  std::filesystem::path installedRelative;  ///< the data folder relative to the program's folder
  std::filesystem::path buildTree;          ///< the development build this program was compiled in
  std::filesystem::path sourceData;         ///< that build's source data folder
  std::filesystem::path buildData;          ///< where that build writes the data it makes

  /// This program: its executable (/proc/self/exe), `env("HEARTSTRINGS_ASSETS")` and the folders
  /// the build compiled in. Relative folders are taken from the current folder.
  static DataSearch FromProcess(const std::filesystem::path& option = {},
                                const std::function<const char*(const char*)>& env = nullptr);
};

/// The outcome of a search: the folders, or one line naming every place tried and why it failed.
struct DataResolution {
  std::optional<DataPaths> paths;
  std::string error;
};

/// Runs the search. Never throws; touches nothing but the file system's metadata.
DataResolution ResolveDataPaths(const DataSearch& search);

/// The entries every data folder holds; a folder without one of them is incomplete.
const std::vector<std::string>& RequiredDataEntries();
/// The index of the data the build makes, relative to its folder: one file name of audio/ a line,
/// written after every file it names.
inline constexpr const char* kGeneratedIndex = "audio/clips.txt";

/// The folders this process uses: the ones given to SetGameDataPaths, or else the result of
/// searching from this process once (empty paths and one "DATA:" log line when that fails).
const DataPaths& GameDataPaths();
/// Sets the folders for the rest of the process (the program does so at start-up).
void SetGameDataPaths(DataPaths paths);

}  // namespace hs
