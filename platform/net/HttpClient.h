// HTTP GET and POST for the outside services. Requests run off the main thread; their results
// are handed back on the main thread when the engine polls the client, once a frame, so no game
// code ever waits on the network or sees another thread.
//
// Only https is accepted, and plain http only to the loopback address (local test servers).
// Every request has a connect and a total time-out and a cap on the body it will read.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hs {

class LazyLibraryBase;

struct HttpRequest {
  std::string method = "GET";  ///< "GET" or "POST"
  std::string url;
  std::string body;            ///< POST only
  std::string contentType = "application/json";
  long connectTimeoutMs = 3000;
  long totalTimeoutMs = 8000;
  size_t maxBodyBytes = 256 * 1024;  ///< a longer answer ends the request as TooLarge
};

enum class HttpError {
  None = 0,      ///< a response arrived (any status)
  BadUrl,        ///< refused before sending: scheme, host or characters not allowed
  Network,       ///< refused connection, unknown host, broken transfer
  Timeout,       ///< connect or total time-out
  TooLarge,      ///< the body passed maxBodyBytes
  Cancelled,     ///< the client shut down first
  Unavailable    ///< no HTTP in this build or configuration
};

const char* HttpErrorName(HttpError e);

struct HttpResponse {
  HttpError error = HttpError::None;
  int status = 0;        ///< HTTP status code when error is None
  std::string body;
  std::string message;   ///< what went wrong, for one log line
  double seconds = 0.0;  ///< how long the request took
  bool ok() const { return error == HttpError::None && status >= 200 && status < 300; }
};

using HttpCallback = std::function<void(const HttpResponse&)>;

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  /// Queues a request; `done` runs on the main thread from a later Poll (never inside Send).
  virtual void Send(HttpRequest request, HttpCallback done) = 0;
  /// Delivers finished requests; the engine calls it once a frame on the main thread.
  virtual void Poll() = 0;
  /// Requests sent and not yet delivered.
  virtual int pending() const = 0;

  /// Whether a link may be requested at all: https anywhere, http only to 127.0.0.1, ::1 or
  /// localhost; no spaces or control characters.
  static bool IsAllowedUrl(const std::string& url);
};

/// No network: every request ends as Unavailable on the next poll.
class NullHttpClient final : public HttpClient {
 public:
  void Send(HttpRequest request, HttpCallback done) override;
  void Poll() override;
  int pending() const override { return static_cast<int>(queue_.size()); }

 private:
  std::vector<std::pair<HttpRequest, HttpCallback>> queue_;
};

/// libcurl on one worker thread. The worker and libcurl start with the first request; when
/// libcurl cannot be loaded every request ends as Unavailable, its message saying why.
std::unique_ptr<HttpClient> CreateCurlHttpClient();
/// The libcurl that CreateCurlHttpClient's clients open on their first request (for tests).
LazyLibraryBase& CurlLibrary();

}  // namespace hs
