// `heartstrings --edit [LEVEL]`: hands the process over to the level editor, hs-edit, which is
// installed beside the game (the game itself carries no editor code).
#pragma once

#include <string>
#include <vector>

namespace hs {

/// Where hs-edit is: beside this program's file. Empty when it is not there.
std::string EditorProgramPath();
/// Replaces this process with the editor, passing on the words after "--edit". Returns only when
/// that fails: the exit status, after one line saying why.
int RunEditorProgram(const std::vector<std::string>& argsAfterEdit);

}  // namespace hs
