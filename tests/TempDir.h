// The one temporary folder of the tests: a fresh, empty folder under the system's temporary
// folder, unique even across the test processes that ctest runs side by side, removed with
// everything in it when the helper goes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace hs::test {

class TempDir {
 public:
  /// `tag` names the folder for people looking in /tmp ("hs-<tag>-XXXXXX"); throws when the
  /// system gives no folder.
  explicit TempDir(std::string_view tag = "test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace hs::test
