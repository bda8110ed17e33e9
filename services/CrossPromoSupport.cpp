/*
 * Turns a remote JSON document into things a widget can show: a picked game, a store link, a
 * colour and a picture. A widget fetches the document, steps through a list with RotatePromoList,
 * reads fields by passing PromoPath results to PromoText, then gives the picture address to
 * PromoPicture. Load starts a download, its callback starts a decode, and Poll collects the result
 * on a later frame. These stages meet in a shared State object, so a callback can finish after its
 * loader has gone.
 */
#include "services/CrossPromoSupport.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ProcessState.h"
#include "platform/engine/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/render/RuntimeArt.h"
#include "platform/services/PlatformServices.h"
#include "platform/storage/PrefStore.h"
#include "services/LinksManager.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace hs {

namespace {

long ClampedSetting(const char* key, double fallback, double lo, double hi) {
  return static_cast<long>(std::clamp(Settings::GetNumber(std::string("cross_promo/") + key, fallback), lo, hi));
}

// The host part of an http or https address ("127.0.0.1" of "http://127.0.0.1:8080/x").
std::string HostOf(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  size_t start = scheme + 3;
  size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // The authority "me@box:80" becomes "box:80" here and "box" at the end. Without this step the
  // user name would be taken for part of the host.
  if (const size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
  // A bracketed IPv6 host has colons of its own, so it is cut at the bracket: "[::1]:8080" gives
  // "[::1]". A missing "]" gives an empty host.
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    return close == std::string::npos ? std::string() : authority.substr(0, close + 1);
  }
  return authority.substr(0, authority.find(':'));
}

bool IsLoopbackHttp(const std::string& url) {
  if (url.rfind("http://", 0) != 0) return false;
  const std::string host = HostOf(url);
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

}  // namespace

CrossPromoSettings CrossPromoSettings::FromSettings() {
  CrossPromoSettings s;
  s.url = Settings::GetString("cross_promo/url");
  s.connectTimeoutMs = ClampedSetting("connectTimeoutMs", 3000, 100, 60000);
  s.totalTimeoutMs = ClampedSetting("totalTimeoutMs", 8000, 100, 120000);
  s.maxDocumentBytes = static_cast<size_t>(ClampedSetting("maxDocumentBytes", 256 * 1024, 1024, 4 * 1024 * 1024));
  s.maxPictureBytes = static_cast<size_t>(ClampedSetting("maxPictureBytes", 2 * 1024 * 1024, 1024, 16 * 1024 * 1024));
  s.maxPicturePixels = ClampedSetting("maxPicturePixels", 2048.0 * 2048.0, 1, 4096.0 * 4096.0);
  return s;
}

std::string CrossPromoSettings::DocumentUrl() const {
  if (url.empty()) return {};
  // Trailing slashes go first, so "db//" becomes "db/.json".
  std::string base = url;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/.json";
}

// With no address set, `done(nullptr)` is called before this function returns; otherwise the
// answer comes through Send's callback. A caller must have its own state in order before calling.
void FetchPromoDocument(Engine& engine, const std::string& logPrefix,
                        std::function<void(std::shared_ptr<const nlohmann::json>)> done) {
  const CrossPromoSettings s = CrossPromoSettings::FromSettings();
  HttpRequest request;
  request.url = s.DocumentUrl();
  request.connectTimeoutMs = s.connectTimeoutMs;
  request.totalTimeoutMs = s.totalTimeoutMs;
  request.maxBodyBytes = s.maxDocumentBytes;
  if (request.url.empty()) {
    // No address: the widgets stay hidden. Said once a run, not at every enabling.
    static bool said = false;
    static const bool reset = ResetWhenEnginesEnd([] { said = false; });
    (void)reset;
    if (!said) LogLine(logPrefix + "no cross-promotion address is set; nothing is fetched");
    said = true;
    if (done) done(nullptr);
    return;
  }
  PlatformServices::Of(engine).http().Send(std::move(request), [done, logPrefix](const HttpResponse& r) {
    if (!r.ok()) {
      LogLine(Cat(logPrefix, "the promotion database could not be read: ",
                  r.error == HttpError::None ? Cat("status ", r.status) : std::string(HttpErrorName(r.error))));
      if (done) done(nullptr);
      return;
    }
    // The false argument turns parse exceptions off; broken text comes back as a discarded value
    // instead.
    auto parsed = std::make_shared<nlohmann::json>(nlohmann::json::parse(r.body, nullptr, false));
    if (parsed->is_discarded() || !parsed->is_object()) {
      LogLine(logPrefix + "the promotion database is not one JSON object; ignored");
      if (done) done(nullptr);
      return;
    }
    if (done) done(std::move(parsed));
  });
}

// The result points into `root`, so it is valid only while that document lives unchanged. A key
// holding JSON null gives a pointer to that null, not nullptr.
const nlohmann::json* PromoPath(const nlohmann::json& root, std::initializer_list<std::string_view> keys) {
  const nlohmann::json* at = &root;
  for (std::string_view k : keys) {
    if (!at->is_object()) return nullptr;
    auto it = at->find(k);
    if (it == at->end()) return nullptr;
    at = &*it;
  }
  return at;
}

// Accepts nullptr so that a PromoPath result can be passed straight in. A boolean gives nothing,
// so an "enable" of true does not read as "1"; 2.0 reads as "2" and 1.5 gives nothing.
std::optional<std::string> PromoText(const nlohmann::json* v) {
  if (!v) return std::nullopt;
  if (v->is_string()) return v->get<std::string>();
  if (v->is_number_integer()) return v->dump();
  if (v->is_number_float()) {
    const double d = v->get<double>();
    if (d == static_cast<double>(static_cast<long long>(d)) && std::abs(d) < 1e15) {
      return std::to_string(static_cast<long long>(d));
    }
  }
  return std::nullopt;
}

PromoPick RotatePromoList(const nlohmann::json& list, const std::string& prefKey, const std::string& runningGame,
                          bool verbose, const std::string& logPrefix) {
  PromoPick pick;
  if (!list.is_array() || list.size() < 2 || list.size() > static_cast<size_t>(std::numeric_limits<int>::max() - 1)) {
    return pick;
  }
  const int count = static_cast<int>(list.size());
  // A stored position outside 1 to count - 1 restarts at 1. This covers a stored 0, a finished
  // round and a list that has become shorter.
  auto position = [count](int stored) { return stored > 0 && stored < count ? stored : 1; };
  int p = position(Prefs::GetInt(prefKey));
  std::optional<std::string> candidate = PromoText(&list[static_cast<size_t>(p)]);
  if (!candidate) return pick;
  if (verbose) LogLine(logPrefix + "Curent game to load is " + *candidate);
  if (*candidate == runningGame) {
    // Two elements mean one real entry, and it is the running game, so there is nothing to offer.
    if (count == 2) {
      pick.ignore = true;
      return pick;
    }
    // Storing p + 1 and reading it back lets `position` do the wrap-around. With four elements and
    // the running game at 3, 4 is stored, read as 1, and element 1 becomes the candidate.
    Prefs::SetInt(prefKey, p + 1);
    p = position(Prefs::GetInt(prefKey));
    candidate = PromoText(&list[static_cast<size_t>(p)]);
    if (!candidate) return pick;
    if (verbose) LogLine(logPrefix + "Curent game to load is " + *candidate);
  }
  Prefs::SetInt(prefKey, p + 1);
  pick.game = candidate;
  return pick;
}

// The character ranges are spelled out, so the answer does not depend on the locale. "%" and "&"
// fail, which keeps an id from altering the query that PromoStoreLink builds.
bool IsStoreId(const std::string& id) {
  if (id.empty() || id.size() > 200 || id.front() == '.') return false;
  return std::all_of(id.begin(), id.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
  });
}

bool IsPromoPictureUrl(const std::string& url, const std::string& documentUrl) {
  if (url.size() > 2048 || !HttpClient::IsAllowedUrl(url)) return false;
  if (url.rfind("https://", 0) == 0) return !HostOf(url).empty();
  // Plain http only between a local test server and itself.
  return IsLoopbackHttp(url) && IsLoopbackHttp(documentUrl);
}

// Each short digit is doubled, so "f80" becomes "ff8800" and "f80c" becomes "ff8800cc". An empty
// string passes the digit test but is refused by its length.
std::optional<Color> ParseFrameColor(const std::string& hex) {
  auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  if (!std::all_of(hex.begin(), hex.end(), isHex)) return std::nullopt;
  if (hex.size() == 3 || hex.size() == 4) {
    std::string wide;
    for (char c : hex) wide += std::string(2, c);
    return Color::Parse("#" + wide);
  }
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  return Color::Parse("#" + hex);
}

std::string PromoStoreLink(const std::string& storeId, std::string_view source, const std::string& campaign,
                           std::string_view placement) {
  if (!IsStoreId(storeId)) return {};
  const std::string prefix = Settings::GetString("links/rateItPrefix");
  if (prefix.empty()) return {};
  // %3D and %26 are an encoded "=" and "&"; they keep the utm pairs inside the one referrer
  // parameter. `source` and `placement` go in unencoded, so they must be words that need no
  // escaping.
  return Cat(prefix, storeId, "&referrer=utm_source%3D", source, "%26utm_medium%3Dclick%26utm_campaign%3D",
             LinksManager::EncodeId(campaign), "%26utm_campaign%3D", placement);
}

// --- pictures ------------------------------------------------------------------------------

struct PromoPicture::State {
  bool cancelled = false;
  bool failed = false;
  // Once true, `decoded` holds a future that Poll may ask.
  bool decoding = false;
  std::future<std::optional<DecodedPicture>> decoded;
};

PromoPicture::~PromoPicture() {
  if (state_) state_->cancelled = true;
  ReleasePath();
}

void PromoPicture::ReleasePath() {
  // An empty path means no art is held; clearing it afterwards keeps a second call from releasing
  // the same art twice.
  if (!path_.empty()) RuntimeArt::Release(path_);
  path_.clear();
}

bool PromoPicture::Load(Engine& engine, const std::string& url, const std::string& documentUrl,
                        const std::string& logPrefix) {
  // The old callback shares this state, so it must see the flag or it would start a decode that
  // nobody collects. `path_` is left alone: the previous picture stays in the art store until Poll
  // has a new one.
  if (state_) state_->cancelled = true;
  state_.reset();
  failed_ = false;
  logPrefix_ = logPrefix;
  if (!IsPromoPictureUrl(url, documentUrl)) {
    LogLine(logPrefix + "picture address refused (https only): " + url.substr(0, 200));
    failed_ = true;
    return false;
  }
  const CrossPromoSettings s = CrossPromoSettings::FromSettings();
  HttpRequest request;
  request.url = url;
  request.connectTimeoutMs = s.connectTimeoutMs;
  request.totalTimeoutMs = s.totalTimeoutMs;
  request.maxBodyBytes = s.maxPictureBytes;
  // The callback captures this shared state and not `this`, so it may run after the loader is
  // destroyed.
  auto state = std::make_shared<State>();
  state_ = state;
  const long long maxPixels = s.maxPicturePixels;
  PlatformServices::Of(engine).http().Send(std::move(request), [state, maxPixels, logPrefix](const HttpResponse& r) {
    if (state->cancelled) return;
    if (!r.ok()) {
      LogLine(Cat(logPrefix, "picture download failed: ",
                  r.error == HttpError::None ? Cat("status ", r.status) : std::string(HttpErrorName(r.error))));
      state->failed = true;
      return;
    }
    // Decoding a large picture takes longer than a frame; it runs beside the game.
    state->decoding = true;
    // The async policy is needed: a deferred task would never report ready to the zero wait in
    // Poll. The task copies the body because `r` is only a reference lent to the callback.
    state->decoded = std::async(std::launch::async, [body = r.body, maxPixels]() -> std::optional<DecodedPicture> {
      std::string why;
      auto picture = DecodePicture(body, maxPixels, &why);
      if (!picture) return std::nullopt;
      return picture;
    });
  });
  return true;
}

bool PromoPicture::Poll() {
  if (!state_) return false;
  if (state_->failed) {
    state_.reset();
    failed_ = true;
    return false;
  }
  if (!state_->decoding) return false;
  if (state_->decoded.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  // A future gives its value once. Dropping the state right after makes later polls return false,
  // so a picture is reported a single time.
  std::optional<DecodedPicture> picture = state_->decoded.get();
  state_.reset();
  if (!picture) {
    LogLine(logPrefix_ + "the picture is not a PNG or JPEG of an allowed size; ignored");
    failed_ = true;
    return false;
  }
  // The old art is released just before the new path replaces it, so the caller should switch to
  // the new `path()` as soon as Poll returns true.
  ReleasePath();
  path_ = RuntimeArt::Put(std::move(*picture));
  return true;
}

}  // namespace hs
