// wiring-check: resolves every binding that scenes, prefabs, animation controllers and the
// game's code make by name (buttons, action lists, references, templates, animation events and
// tracks, messages) against the component registry. Prints one line per broken binding and
// exits 1 when there is any; bindings to targets not built yet (the pending list) are listed as
// skipped.
//
//   wiring-check [--data DIR] [--source DIR] [--pending FILE] [--quiet]

#include "tools/wiring-check/WiringCheck.h"

#include "app/GameRegistry.h"
#include "platform/engine/DataPaths.h"
#include "platform/engine/Log.h"

#include <cstdio>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
  hs::wiring::Options options;
  options.dataDir = hs::GameDataPaths().data;
  options.sourceDir = options.dataDir.parent_path();
  std::filesystem::path pending = options.sourceDir / "tools" / "wiring-check" / "pending.json";
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--data" && hasValue) {
      options.dataDir = argv[++i];
    } else if (arg == "--source" && hasValue) {
      options.sourceDir = argv[++i];
    } else if (arg == "--pending" && hasValue) {
      pending = argv[++i];
    } else if (arg == "--quiet") {
      quiet = true;
    } else {
      std::fprintf(stderr, "usage: wiring-check [--data DIR] [--source DIR] [--pending FILE] [--quiet]\n");
      return 2;
    }
  }
  std::string error;
  options.pending = hs::wiring::ReadPending(pending, &error);
  if (!error.empty()) {
    std::fprintf(stderr, "wiring-check: %s\n", error.c_str());
    return 2;
  }
  hs::SetLogToStderr(false);
  hs::RegisterGameComponents();
  const hs::wiring::Report report = hs::wiring::Check(options);
  if (!quiet) {
    for (const auto& line : report.skipped) std::printf("skipped: %s\n", line.c_str());
  }
  for (const auto& line : report.problems) std::printf("%s\n", line.c_str());
  if (!report.problems.empty()) {
    std::fprintf(stderr, "wiring-check: %zu broken binding(s)\n", report.problems.size());
    return 1;
  }
  std::printf("wiring-check: %d bindings in %d files resolve (%zu pending)\n", report.bindings, report.files,
              report.skipped.size());
  return 0;
}
