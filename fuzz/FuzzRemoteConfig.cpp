// The remote configuration document: the bytes are the body of a successful fetch, activated and
// read the way the analytics manager reads its values.
#include "fuzz/FuzzSupport.h"
#include "platform/engine/JsonReader.h"
#include "platform/net/HttpClient.h"
#include "platform/services/HttpRemoteConfig.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace {

/// Answers every request with the current input, on the next poll.
class BodyHttp final : public hs::HttpClient {
 public:
  std::string body;
  void Send(hs::HttpRequest, hs::HttpCallback done) override { queue_.push_back(std::move(done)); }
  void Poll() override {
    auto queue = std::move(queue_);
    queue_.clear();
    hs::HttpResponse r;
    r.status = 200;
    r.body = body;
    for (auto& done : queue) done(r);
  }
  int pending() const override { return static_cast<int>(queue_.size()); }

 private:
  std::vector<hs::HttpCallback> queue_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (hs::fuzz::QuietProcess(), true);
  (void)quiet;
  BodyHttp http;
  http.body.assign(reinterpret_cast<const char*>(data), size);
  hs::RemoteConfigSettings settings;
  settings.url = "https://config.invalid/remote.json";
  hs::HttpRemoteConfig config(&http, settings);
  config.SetDefaults({{"ads_start", false}, {"skip_after", 3}, {"promo", "none"}});
  config.FetchAsync(0.0, nullptr);
  http.Poll();
  config.ActivateAsync(nullptr);
  config.Update(1.0);
  std::vector<std::string> keys = {"ads_start", "skip_after", "promo", "missing"};
  nlohmann::json doc;
  if (hs::ParseJson(http.body, doc, nullptr) && doc.is_object() && doc.size() < 64) {
    for (const auto& item : doc.items()) keys.push_back(item.key());
  }
  for (const auto& key : keys) {
    (void)config.GetBool(key);
    (void)config.GetString(key);
    (void)config.GetLong(key);
  }
  return 0;
}
