// strings-check: checks the string table before it ships. Every text must be drawable by the font
// its language is shown in, and every ID that scenes, prefabs or code ask for must exist in every
// language. Prints one line per fault and exits 1 when there is any.
//
//   strings-check [--data DIR] [--source DIR] [--size PIXELS]

#include "tools/strings-check/StringsCheck.h"

#include "platform/engine/Log.h"
#include "platform/ui/Fonts.h"
#include "platform/engine/DataPaths.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
  hs::StringsCheckOptions options;
  options.dataDir = hs::GameDataPaths().data.string();
  options.sourceRoot = options.dataDir.parent_path();
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--data" && hasValue) {
      options.dataDir = argv[++i];
    } else if (arg == "--source" && hasValue) {
      options.sourceRoot = argv[++i];
    } else if (arg == "--size" && hasValue) {
      options.pixelSize = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: strings-check [--data DIR] [--source DIR] [--size PIXELS]\n");
      return 2;
    }
  }
  if (options.pixelSize <= 0) {
    std::fprintf(stderr, "strings-check: --size needs a positive number of pixels\n");
    return 2;
  }
  const auto faults = hs::RunStringsCheck(options);
  hs::CloseFonts();
  for (const auto& fault : faults) std::printf("%s\n", fault.c_str());
  if (!faults.empty()) {
    std::fprintf(stderr, "strings-check: %zu fault(s)\n", faults.size());
    return 1;
  }
  std::printf("strings-check: the string table is complete and drawable\n");
  return 0;
}
