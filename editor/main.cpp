// hs-edit: the level editor (also started as `heartstrings --edit`); see docs/editor.md.
#include "editor/EditorApp.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  hs::EditorOptions options;
  std::string error;
  bool help = false;
  if (!hs::ParseEditorOptions(argc, argv, &options, &error, &help)) {
    std::fprintf(stderr, "hs-edit: %s\n%s", error.c_str(), hs::EditorUsage().c_str());
    return 2;
  }
  if (help) {
    std::fputs(hs::EditorUsage().c_str(), stdout);
    return 0;
  }
  return hs::RunEditor(options);
}
