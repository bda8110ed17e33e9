/*
 * Finds the editor program next to the running executable and replaces this process with it
 * through execv, returning 3 if either step fails.
 */
#include "app/EditorLaunch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace hs {

std::string EditorProgramPath() {
  std::error_code ec;
  // The link names the running program's real file, so neither the working directory nor PATH
  // affects where the editor is looked for.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  const std::filesystem::path editor = self.parent_path() / "hs-edit";
  struct stat st {};
  if (stat(editor.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(editor.c_str(), X_OK) != 0) return "";
  return editor.string();
}

int RunEditorProgram(const std::vector<std::string>& argsAfterEdit) {
  const std::string editor = EditorProgramPath();
  if (editor.empty()) {
    std::fprintf(stderr,
                 "heartstrings: the level editor hs-edit is not installed beside the game "
                 "(build with -DHS_INSTALL_LEVEL_TOOL=ON to install it)\n");
    return 3;
  }
  // An argument list, never a shell: a level name is only ever a word of it.
  std::vector<char*> argv;
  std::string name = "hs-edit";
  argv.push_back(name.data());
  // execv takes pointers to writable characters, so the const words are copied. The copies must
  // stay unchanged once their addresses are in argv.
  std::vector<std::string> words = argsAfterEdit;
  for (std::string& w : words) argv.push_back(w.data());
  // execv finds the end of the list by this null pointer.
  argv.push_back(nullptr);
  execv(editor.c_str(), argv.data());
  std::fprintf(stderr, "heartstrings: cannot start %s: %s\n", editor.c_str(), std::strerror(errno));
  return 3;
}

}  // namespace hs
