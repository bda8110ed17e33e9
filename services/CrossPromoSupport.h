// What the cross-promotion widgets share: the settings (the database address, time-outs and the
// caps on what is downloaded), the fetch of the database document, typed reads of its paths, the
// rotation through a list of games, the checks on store ids and picture addresses, the store
// links, and pictures that are downloaded and decoded off the main thread.
//
// The document is outside input. Nothing from it reaches a link but a store id that passed
// IsStoreId; pictures come over https only (plain http only from a loopback address, and only
// when the document itself came from one: a local test server), are capped in bytes and pixels,
// and must be PNG or JPEG.
#pragma once

#include "platform/engine/Math.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace hs {

class Engine;
struct DecodedPicture;

struct CrossPromoSettings {
  /// The database's address without the "/.json" path; empty: nothing is fetched.
  std::string url;
  long connectTimeoutMs = 3000;
  long totalTimeoutMs = 8000;
  size_t maxDocumentBytes = 256 * 1024;
  size_t maxPictureBytes = 2 * 1024 * 1024;
  long long maxPicturePixels = 2048LL * 2048LL;

  /// From the "cross_promo" settings, each value clamped to a sane range.
  static CrossPromoSettings FromSettings();
  /// The document's address ("<url>/.json"), or "" when no address is set.
  std::string DocumentUrl() const;
};

/// Fetches and parses the document; `done` gets the root object, or nothing (with one log line
/// under `logPrefix`) when there is no address, the download failed or the answer is not one
/// JSON object. `done` runs on the main thread from a later frame.
void FetchPromoDocument(Engine& engine, const std::string& logPrefix,
                        std::function<void(std::shared_ptr<const nlohmann::json>)> done);

/// The value at a path of object keys, or nullptr when a step is missing or not an object.
const nlohmann::json* PromoPath(const nlohmann::json& root, std::initializer_list<std::string_view> keys);

/// A value as text: strings as they are, whole numbers in decimal (1 reads as "1"); nothing for
/// anything else.
std::optional<std::string> PromoText(const nlohmann::json* value);

/// The outcome of one step of the rotation through a "games" list.
struct PromoPick {
  std::optional<std::string> game;  ///< the game to promote
  bool ignore = false;              ///< the list holds only the running game
};

/// Picks the next game of `list` (element 0 is never shown), skipping `runningGame`, and stores
/// the position after it under the preference `prefKey`. Each candidate is logged as
/// `logPrefix` + "Curent game to load is " + candidate when `verbose`. Nothing when the list is
/// not an array of at least two elements or the element is not text.
PromoPick RotatePromoList(const nlohmann::json& list, const std::string& prefKey, const std::string& runningGame,
                          bool verbose, const std::string& logPrefix);

/// A store id that may go into a link: 1 to 200 letters, digits, "." and "_", not starting
/// with ".". Anything else (a scheme, spaces, "&") is refused.
bool IsStoreId(const std::string& id);
/// A picture address that may be fetched, given the address the document came from.
bool IsPromoPictureUrl(const std::string& url, const std::string& documentUrl);
/// "#" + hexadecimal digits as a colour (3, 4, 6 or 8 digits).
std::optional<Color> ParseFrameColor(const std::string& hexDigits);

/// The store page of `storeId` with a referrer naming the widget's `source`, the running game
/// `campaign` and the `placement`; "" when the id is not a store id or no store prefix is set.
std::string PromoStoreLink(const std::string& storeId, std::string_view source, const std::string& campaign,
                           std::string_view placement);

/// One picture: downloaded over HTTP, decoded on a worker thread, put into the run-time art
/// store. Poll once a frame; the art path is released when the loader goes or loads again.
class PromoPicture final {
 public:
  PromoPicture() = default;
  ~PromoPicture();
  PromoPicture(const PromoPicture&) = delete;
  PromoPicture& operator=(const PromoPicture&) = delete;

  /// Starts loading `url` (checked against `documentUrl`); false, with one log line, when it may
  /// not be fetched. An earlier load in flight is dropped.
  bool Load(Engine& engine, const std::string& url, const std::string& documentUrl, const std::string& logPrefix);
  /// True once, on the frame the picture became ready (its art path is `path()`).
  bool Poll();
  /// The art path of the ready picture, or "".
  const std::string& path() const { return path_; }
  bool loading() const { return state_ != nullptr; }
  bool failed() const { return failed_; }

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::string path_;
  std::string logPrefix_;
  bool failed_ = false;
  void ReleasePath();
};

}  // namespace hs
