/*
 * Builds a temporary data folder out of symbolic links on the first ToolFixtureData call: one link
 * for each entry of the game's data folder but its scenes, then one under that name to the fixture
 * scenes.
 */
#include "tests/tools/ToolFixtures.h"
#include "platform/engine/DataPaths.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace hs::test {

namespace fs = std::filesystem;

namespace {

fs::path& Root() {
  static fs::path root;
  return root;
}

void RemoveRoot() {
  std::error_code ignored;
  // remove_all does not follow the links: only the folder of links goes.
  if (!Root().empty()) fs::remove_all(Root(), ignored);
}

fs::path Scenes() { return fs::absolute(fs::path(HS_TEST_FIXTURES) / "tools" / "data" / "scenes"); }

}  // namespace

std::string ToolFixtureData() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/hs-tool-tests-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a folder for the level tool's fixtures");
    Root() = pattern;
    // Root() was first called above, so its static path is constructed before this registration
    // and destroyed only after RemoveRoot has run at exit.
    std::atexit(RemoveRoot);
    for (const auto& entry : fs::directory_iterator(fs::absolute(hs::GameDataPaths().data.string()))) {
      if (entry.path().filename() == "scenes") continue;
      fs::create_directory_symlink(entry.path(), Root() / entry.path().filename());
    }
    fs::create_directory_symlink(Scenes(), Root() / "scenes");
    return Root().string();
  }();
  return dir;
}

std::string ToolFixtureFile(const std::string& level) { return (Scenes() / (level + ".json")).string(); }

}  // namespace hs::test
