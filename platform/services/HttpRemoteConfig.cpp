/*
 * Fetches one JSON object over HTTP and answers typed reads from it, with the defaults behind it.
 * A successful fetch only fills fetched_; reads use active_, which changes when ActivateAsync
 * copies the fetched document over. Callers' completions are queued in due_ and run from Update,
 * which also supplies the clock for throttling. Each getter pairs an accept test with a converter,
 * so a value of an unsuitable type gives way to the default.
 */
#include "platform/services/HttpRemoteConfig.h"

#include "platform/engine/EventLog.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/os/DateTime.h"

#include <cmath>
#include <limits>

namespace hs {

namespace {
// Strings count only in these four exact spellings, and JSON numbers are refused: "1" passes, but
// 1 and "TRUE" do not.
bool IsBoolLike(const nlohmann::json& v) {
  if (v.is_boolean()) return true;
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  return s == "true" || s == "false" || s == "1" || s == "0";
}
bool IsLongLike(const nlohmann::json& v) {
  if (v.is_number_integer()) return true;
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Only whole numbers pass: 3.0 does, 3.5 does not. The bounds lie just inside the int64_t
    // range (about 9.22e18), so the later cast cannot overflow.
    return std::isfinite(d) && d == std::floor(d) && d >= -9.2e18 && d <= 9.2e18;
  }
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s.empty()) return false;
    size_t used = 0;
    // stoll throws when the text has no leading number or the number does not fit. It also stops
    // at the first character it cannot use, hence the length test below: "12abc" uses 2 of 5
    // characters and is refused.
    try {
      (void)std::stoll(s, &used);
    } catch (...) {
      return false;
    }
    return used == s.size();
  }
  return false;
}
bool IsStringLike(const nlohmann::json& v) { return v.is_string() || v.is_number() || v.is_boolean(); }
}  // namespace

bool ConfigValueAsBool(const nlohmann::json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    return s == "true" || s == "1";
  }
  return false;
}

int64_t ConfigValueAsLong(const nlohmann::json& v) {
  if (!IsLongLike(v)) return 0;
  // Unsigned values must be handled first, because is_number_integer is true for them as well.
  // Those above the int64_t maximum are held at that maximum instead of turning negative.
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                           : static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) return static_cast<int64_t>(v.get<double>());
  // Cannot throw here: IsLongLike has already parsed this same string in full.
  return std::stoll(v.get<std::string>());
}

std::string ConfigValueAsString(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number()) return v.dump();
  return {};
}

HttpRemoteConfig::HttpRemoteConfig(HttpClient* http, RemoteConfigSettings settings)
    : http_(http), settings_(std::move(settings)) {}

void HttpRemoteConfig::SetDefaults(std::vector<std::pair<std::string, nlohmann::json>> defaults) {
  defaults_ = std::move(defaults);
}

// Every fetch that was started ends here, whether it failed early or was answered. The callback is
// moved out and fetching_ cleared before the callback is queued, so when it runs in Update it may
// start another fetch.
void HttpRemoteConfig::Finish(LastFetchStatus status, FetchFailureReason reason, FetchTaskOutcome outcome,
                              const std::string& what) {
  info_.lastFetchStatus = status;
  info_.lastFetchFailureReason = reason;
  EventLog::Emit("remote_config", {{"outcome", what}});
  auto done = std::move(fetchDone_);
  fetchDone_ = nullptr;
  fetching_ = false;
  if (done) due_.push_back([done, outcome] { done(outcome); });
}

void HttpRemoteConfig::FetchAsync(double /*cacheExpirationSeconds*/, std::function<void(FetchTaskOutcome)> done) {
  if (fetching_) {
    // One fetch at a time: a second request finds the first one pending.
    info_.lastFetchStatus = LastFetchStatus::Pending;
    if (done) due_.push_back([done] { done(FetchTaskOutcome::Completed); });
    return;
  }
  fetching_ = true;
  fetchDone_ = std::move(done);
  if (settings_.url.empty() || !http_) {
    LogError("REMOTE", "no remote-configuration address is set; the game keeps its own values");
    Finish(LastFetchStatus::Failure, FetchFailureReason::Error, FetchTaskOutcome::Faulted, "no_address");
    return;
  }
  // now_ is the time of the last Update. A 429 at 100 with throttleSeconds 3600 sets the end to
  // 3700; until then a fetch fails without sending a request, and at 3700 it goes out again.
  if (info_.throttledEndTime > now_) {
    Finish(LastFetchStatus::Failure, FetchFailureReason::Throttled, FetchTaskOutcome::Faulted, "throttled");
    return;
  }
  info_.lastFetchStatus = LastFetchStatus::Pending;
  HttpRequest request;
  request.url = settings_.url;
  request.connectTimeoutMs = settings_.connectTimeoutMs;
  request.totalTimeoutMs = settings_.totalTimeoutMs;
  request.maxBodyBytes = settings_.maxBytes;
  // The handler captures this, so the object must still exist when the answer arrives.
  http_->Send(std::move(request), [this](const HttpResponse& r) {
    if (r.error != HttpError::None) {
      LogError("REMOTE", "fetch failed (" + std::string(HttpErrorName(r.error)) + "): " + r.message);
      Finish(LastFetchStatus::Failure, FetchFailureReason::Error, FetchTaskOutcome::Faulted, HttpErrorName(r.error));
      return;
    }
    // Tested before the general status check, which would otherwise report it as a plain error and
    // set no throttle time.
    if (r.status == 429) {
      info_.throttledEndTime = now_ + settings_.throttleSeconds;
      Finish(LastFetchStatus::Failure, FetchFailureReason::Throttled, FetchTaskOutcome::Faulted, "throttled");
      return;
    }
    if (r.status < 200 || r.status >= 300) {
      LogError("REMOTE", "fetch answered with status " + std::to_string(r.status));
      Finish(LastFetchStatus::Failure, FetchFailureReason::Error, FetchTaskOutcome::Faulted,
             "status_" + std::to_string(r.status));
      return;
    }
    // Through the data reader: a document nested past its limit would overflow the stack when
    // activated (copying JSON recurses).
    nlohmann::json doc;
    if (!ParseJson(r.body, doc, nullptr) || !doc.is_object()) {
      LogError("REMOTE", "the remote configuration is not a JSON object; ignored");
      Finish(LastFetchStatus::Failure, FetchFailureReason::Error, FetchTaskOutcome::Faulted, "malformed");
      return;
    }
    // Reached only by a good answer, so a failed fetch leaves the earlier document in place.
    fetched_ = std::move(doc);
    info_.fetchTime = DateTime::Now().ToString();
    Finish(LastFetchStatus::Success, FetchFailureReason::Unknown, FetchTaskOutcome::Completed, "success");
  });
}

// Copies rather than moves, so activating again after a failed fetch keeps the last good document.
// Before the first success fetched_ is an empty object, and the defaults answer.
void HttpRemoteConfig::ActivateAsync(std::function<void()> done) {
  active_ = fetched_;
  if (done) due_.push_back(std::move(done));
}

// If the active value is "abc" and the default 5, GetLong rejects the first and returns 5. Among
// defaults with the same key the first one decides. The pointer refers into active_ or defaults_
// and holds only until they are replaced.
const nlohmann::json* HttpRemoteConfig::Lookup(const std::string& key, bool (*accepts)(const nlohmann::json&)) const {
  if (auto it = active_.find(key); it != active_.end() && accepts(*it)) return &*it;
  for (const auto& [k, v] : defaults_) {
    if (k == key) return accepts(v) ? &v : nullptr;
  }
  return nullptr;
}

bool HttpRemoteConfig::GetBool(const std::string& key) const {
  const auto* v = Lookup(key, IsBoolLike);
  return v ? ConfigValueAsBool(*v) : false;
}

std::string HttpRemoteConfig::GetString(const std::string& key) const {
  const auto* v = Lookup(key, IsStringLike);
  return v ? ConfigValueAsString(*v) : std::string();
}

int64_t HttpRemoteConfig::GetLong(const std::string& key) const {
  const auto* v = Lookup(key, IsLongLike);
  return v ? ConfigValueAsLong(*v) : 0;
}

void HttpRemoteConfig::Update(double unscaledNow) {
  now_ = unscaledNow;
  // The list is taken out before the loop because a callback may queue another one. That goes into
  // the fresh due_ and runs in the next Update, leaving the vector being walked untouched.
  auto due = std::move(due_);
  due_.clear();
  for (auto& fn : due) fn();
}

}  // namespace hs
