#include "platform/storage/TextResources.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/engine/DataPaths.h"
#include "platform/engine/Log.h"
#include "platform/engine/ProcessState.h"

namespace hs {

namespace fs = std::filesystem;

namespace {

fs::path& RootPath() {
  static fs::path root = GameDataPaths().data;
  static const bool reset = ResetWhenEnginesEnd([] { RootPath() = GameDataPaths().data; });
  (void)reset;
  return root;
}

}  // namespace

void TextResources::SetRoot(const fs::path& dataDir) { RootPath() = dataDir; }

const fs::path& TextResources::Root() { return RootPath(); }

bool TextResources::IsValidName(std::string_view name) {
  if (name.empty()) return false;
  // Names are plain file names: no separators means nothing absolute and no way up or sideways.
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  return name != "." && name.find("..") == std::string_view::npos;
}

std::optional<std::string> TextResources::Load(std::string_view name) {
  if (!IsValidName(name)) {
    LogError("RESOURCES", Cat("rejected text resource name \"", name, "\""));
    return std::nullopt;
  }
  const fs::path folder = Root() / "resources";
  for (const char* extension : {".json", ".txt"}) {
    const fs::path file = folder / Cat(name, extension);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) continue;
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
      LogError("RESOURCES", Cat("cannot read text resource \"", name, "\" from ", file.string()));
      return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Editors on some systems start UTF-8 files with a byte order mark; it is not part of the text.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return text;
  }
  LogError("RESOURCES", Cat("text resource \"", name, "\" not found: no ",
                            (folder / Cat(name, ".json")).string(), " or .txt"));
  return std::nullopt;
}

}  // namespace hs
