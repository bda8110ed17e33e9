// The local record of analytics and attribution events: JSON lines in the save folder, capped in
// size (the oldest lines go first). Nothing here leaves the machine.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>

namespace hs {

class AnalyticsLog final {
 public:
  /// An empty path keeps no file (tests, a save folder that cannot be used).
  AnalyticsLog(std::filesystem::path file, size_t maxBytes);
  /// Appends one line; past the cap, the oldest lines are dropped until half the cap is left.
  void Append(const nlohmann::json& record);
  const std::filesystem::path& file() const { return file_; }
  size_t maxBytes() const { return maxBytes_; }

 private:
  void Trim();
  std::filesystem::path file_;
  size_t maxBytes_;
  bool failed_ = false;  // one log line, then quiet
};

}  // namespace hs
