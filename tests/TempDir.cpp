#include "tests/TempDir.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace hs::test {

TempDir::TempDir(std::string_view tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("hs-" + std::string(tag) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  // remove_all does not follow links, so a folder of links to the real data goes without it.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace hs::test
