// The program's command line.
//
//   heartstrings [--headless] [--fps N] [--scene NAME] [--frames N | --seconds S]
//                [--events FILE|-] [--events-prefs] [--events-timing] [--summary] [--data-dir DIR] [--settings FILE]
//                [--seed N] [--size WxH] [--fullscreen] [--replay FILE] [--screenshot FILE.png]
//                [--screenshot-at SECONDS] [--assets DIR] [--help] [--version]
//   heartstrings prefs [--data-dir DIR] (dump | get KEY | set KEY VALUE | clear)
//   heartstrings --edit [LEVEL | FILE.json] [--assets DIR] [--size WxH]   (the level editor)
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hs {

struct Options {
  bool headless = false;
  bool help = false;
  bool version = false;
  int fps = 60;
  std::string scene;          ///< empty: start in "Preloader"
  long long frames = -1;      ///< stop after this many frames (negative: no limit)
  double seconds = -1.0;      ///< stop after this many seconds of game-clock time
  std::string events;         ///< event log target: a file, or "-" for standard output
  bool eventsPrefs = false;   ///< also log every preference write
  bool eventsTiming = false;  ///< write each event at once, and log the window's first frame
  bool summary = false;       ///< print a count of events by kind at the end
  std::string dataDir;        ///< where saves live (default: the XDG data folder)
  std::string settings;       ///< settings file merged over data/settings
  unsigned long long seed = 1;
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  std::string replay;
  std::string screenshot;
  double screenshotAt = -1.0;
  std::string assets;         ///< the game's data folder (default: searched for, see DataPaths.h)
};

/// Parses the words after the program name. On a usage error, nothing and `error` says why.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);

/// The usage text printed by --help.
std::string UsageText();

}  // namespace hs
