// The desktop remote-configuration back end: one JSON object fetched over HTTP from the address
// in the settings. Downloads carry no player data. No address: every fetch fails (as an error).
// An answer that is not a JSON object, too large, late or refused changes nothing.
#pragma once

#include "platform/services/RemoteConfig.h"

#include <functional>
#include <string>
#include <vector>

namespace hs {

class HttpClient;

struct RemoteConfigSettings {
  std::string url;                 ///< empty: nothing is fetched
  long connectTimeoutMs = 3000;
  long totalTimeoutMs = 8000;
  size_t maxBytes = 64 * 1024;
  /// After a "429 Too Many Requests" the service throttles fetches for this long.
  double throttleSeconds = 3600;
};

class HttpRemoteConfig final : public RemoteConfigService {
 public:
  HttpRemoteConfig(HttpClient* http, RemoteConfigSettings settings);
  std::string backendName() const override { return "http"; }
  void SetDefaults(std::vector<std::pair<std::string, nlohmann::json>> defaults) override;
  void FetchAsync(double cacheExpirationSeconds, std::function<void(FetchTaskOutcome)> done) override;
  void ActivateAsync(std::function<void()> done) override;
  bool GetBool(const std::string& key) const override;
  std::string GetString(const std::string& key) const override;
  int64_t GetLong(const std::string& key) const override;
  ConfigInfo info() const override { return info_; }
  void Update(double unscaledNow) override;

 private:
  /// The active value of `key` if `accepts` it, else the default, else null.
  const nlohmann::json* Lookup(const std::string& key, bool (*accepts)(const nlohmann::json&)) const;
  void Finish(LastFetchStatus status, FetchFailureReason reason, FetchTaskOutcome outcome, const std::string& what);

  HttpClient* http_;
  RemoteConfigSettings settings_;
  std::vector<std::pair<std::string, nlohmann::json>> defaults_;
  nlohmann::json fetched_ = nlohmann::json::object();
  nlohmann::json active_ = nlohmann::json::object();
  ConfigInfo info_;
  double now_ = 0.0;
  std::vector<std::function<void()>> due_;  // completions for the next Update
  bool fetching_ = false;
  std::function<void(FetchTaskOutcome)> fetchDone_;
};

}  // namespace hs
