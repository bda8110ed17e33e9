// Helpers shared by the storage tests: a real temporary folder (tests/TempDir.h) and the log
// lines a test caused.
#pragma once

#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace hs::test {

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
