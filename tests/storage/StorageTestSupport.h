// Helpers shared by the storage tests: a real temporary folder and the log lines a test caused.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"

namespace hs::test {

/// A fresh folder under the system temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hs-storage-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// Records events and keeps log lines off the test output while it lives.
class LogCapture {
 public:
  LogCapture() { SetLogToStderr(false); }
  ~LogCapture() { SetLogToStderr(true); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// Log lines that start with prefix (for example "PREFS:"), in order.
  std::vector<std::string> Lines(std::string_view prefix) const {
    std::vector<std::string> lines;
    for (const auto& event : recorder_.OfKind("log")) {
      const std::string msg = event["msg"].get<std::string>();
      if (msg.rfind(prefix, 0) == 0) lines.push_back(msg);
    }
    return lines;
  }
  EventRecorder& recorder() { return recorder_; }

 private:
  EventRecorder recorder_;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace hs::test
