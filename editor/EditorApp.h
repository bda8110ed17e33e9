// The level editor's window: the level drawn by the game's own engine (so it looks as it plays),
// with Dear ImGui panels around it (the palette, the inspector, the validator's faults, the
// solver's answer), the mouse and keys that edit the level, play-testing in the same window (F5),
// and the level tool run beside it for validating and solving (F6). See docs/editor.md.
#pragma once

#include <string>

namespace hs {

struct EditorOptions {
  std::string level;   ///< a level name ("Level_1_3", a scene of the game's data) or a .json file; empty: a new level
  std::string assets;  ///< the game's data folder (default: searched for)
  int width = 1280;    ///< window size in pixels
  int height = 900;
  double seconds = -1.0;  ///< stop after this many seconds of real time (negative: run until closed)
};

/// Parses the editor's command line; false and `error` on a usage error.
bool ParseEditorOptions(int argc, char** argv, EditorOptions* out, std::string* error, bool* help);
std::string EditorUsage();

/// Runs the editor until its window closes; the program's exit status.
int RunEditor(const EditorOptions& options);

}  // namespace hs
