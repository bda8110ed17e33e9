/*
 * Appends each record as one JSON line and, once the file is larger than the cap, rewrites it with
 * just the newest lines. The file is opened anew for each append, and its size on disk decides on
 * trimming.
 */
#include "platform/services/AnalyticsLog.h"

#include "platform/engine/Log.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hs {

AnalyticsLog::AnalyticsLog(std::filesystem::path file, size_t maxBytes)
    : file_(std::move(file)), maxBytes_(maxBytes < 256 ? 256 : maxBytes) {}

void AnalyticsLog::Append(const nlohmann::json& record) {
  if (file_.empty()) return;
  // Invalid UTF-8 is replaced here, where the default handler would throw.
  const std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  {
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    if (!out) {
      if (!failed_) LogError("ANALYTICS", "cannot write " + file_.string() + "; events are not kept");
      failed_ = true;
      return;
    }
    out << line;
  }
  // The stream's scope has ended, so the new line is flushed and counted in the size.
  std::error_code ec;
  const auto size = std::filesystem::file_size(file_, ec);
  if (!ec && size > maxBytes_) Trim();
}

void AnalyticsLog::Trim() {
  std::ifstream in(file_, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(std::move(l));
  in.close();
  // With a cap of 1000 and lines of 100 bytes, newline included, the eleventh append trims to the
  // newest five.
  size_t total = 0;
  size_t keepFrom = lines.size();
  // Keep the newest lines that fit in half the cap, so trimming is rare.
  while (keepFrom > 0 && total + lines[keepFrom - 1].size() + 1 <= maxBytes_ / 2) {
    --keepFrom;
    total += lines[keepFrom].size() + 1;
  }
  const auto tmp = file_.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc | std::ios::binary);
    for (size_t i = keepFrom; i < lines.size(); ++i) out << lines[i] << '\n';
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file_, ec);
  if (ec) LogError("ANALYTICS", "cannot trim " + file_.string() + ": " + ec.message());
}

}  // namespace hs
