// Remote configuration: defaults registered by the game, a fetch from the service, activation of
// what was fetched, reads by key as boolean, string or 64-bit integer (from the active values,
// else the defaults), and the fetch information.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace hs {

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Unknown = 0, Throttled = 1, Error = 2 };
/// How the asynchronous fetch ended, as a task would.
enum class FetchTaskOutcome { Completed = 0, Canceled = 1, Faulted = 2 };

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Unknown;
  /// Unscaled seconds since start until which fetches are throttled (0: not throttled).
  double throttledEndTime = 0.0;
  /// Local date and time of the last successful fetch ("" before one).
  std::string fetchTime;
};

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;
  virtual std::string backendName() const = 0;
  /// Defaults in the order given (booleans, integers and strings as JSON values).
  virtual void SetDefaults(std::vector<std::pair<std::string, nlohmann::json>> defaults) = 0;
  /// Asks the server; values fetched wait for Activate. `done` runs on a later frame.
  virtual void FetchAsync(double cacheExpirationSeconds, std::function<void(FetchTaskOutcome)> done) = 0;
  /// Makes the last fetched values the active ones; `done` runs on a later frame.
  virtual void ActivateAsync(std::function<void()> done) = 0;
  virtual bool GetBool(const std::string& key) const = 0;
  virtual std::string GetString(const std::string& key) const = 0;
  virtual int64_t GetLong(const std::string& key) const = 0;
  virtual ConfigInfo info() const = 0;
  /// Once a frame on the main thread, with the unscaled clock.
  virtual void Update(double /*unscaledNow*/) {}
};

/// Reads a value as the service would: booleans from true/false (and "true"/"1" text), integers
/// from whole numbers in range (text holding one too), strings as they are or as written.
/// Anything else reads as false, 0 or "".
bool ConfigValueAsBool(const nlohmann::json& v);
int64_t ConfigValueAsLong(const nlohmann::json& v);
std::string ConfigValueAsString(const nlohmann::json& v);

}  // namespace hs
