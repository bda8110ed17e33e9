/*
 * Carries HTTP requests from the main thread to one libcurl worker and brings the answers back.
 * Send checks the link and queues a job, Run takes jobs one at a time and has Perform do the
 * blocking transfer, and Poll calls the callbacks of what has finished. The two queues are shared
 * under one mutex, which is held neither during a transfer nor during a callback. A refused link
 * goes straight to the result queue, so its callback waits for a Poll as well. The null client
 * answers the same way without a thread.
 */
#include "platform/net/HttpClient.h"

#include "platform/engine/SharedLibrary.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace hs {

const char* HttpErrorName(HttpError e) {
  switch (e) {
    case HttpError::None: return "none";
    case HttpError::BadUrl: return "bad_url";
    case HttpError::Network: return "network";
    case HttpError::Timeout: return "timeout";
    case HttpError::TooLarge: return "too_large";
    case HttpError::Cancelled: return "cancelled";
    case HttpError::Unavailable: return "unavailable";
  }
  return "unknown";
}

bool HttpClient::IsAllowedUrl(const std::string& url) {
  // The bytes are read as unsigned so that UTF-8 bytes from 0x80 up do not turn negative and fail
  // the 0x20 test.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  std::string rest;
  bool https = false;
  if (url.rfind("https://", 0) == 0) {
    https = true;
    rest = url.substr(8);
  } else if (url.rfind("http://", 0) == 0) {
    rest = url.substr(7);
  } else {
    return false;
  }
  // The authority ends at the first of "/?#"; credentials in it are refused.
  const size_t end = rest.find_first_of("/?#");
  const std::string authority = rest.substr(0, end);
  if (authority.empty() || authority.find('@') != std::string::npos) return false;
  if (https) return true;
  std::string host = authority;
  // An IPv6 host has colons of its own, so it is cut after the bracket and not at a colon:
  // "[::1]:8080" has its bracket at 4 and gives "[::1]".
  if (host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string::npos) return false;
    host = host.substr(0, close + 1);
  } else if (const size_t colon = host.find(':'); colon != std::string::npos) {
    host = host.substr(0, colon);
  }
  // The whole host must match, so "localhost.example.com" is refused, and so is the empty host
  // left by ":80".
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// --- null -------------------------------------------------------------------------------------

void NullHttpClient::Send(HttpRequest request, HttpCallback done) {
  queue_.emplace_back(std::move(request), std::move(done));
}

// The queue is moved out first because a callback may call Send; such a request lands in the
// emptied queue and is answered by the next Poll.
void NullHttpClient::Poll() {
  auto batch = std::move(queue_);
  queue_.clear();
  for (auto& [request, done] : batch) {
    HttpResponse r;
    r.error = HttpError::Unavailable;
    r.message = "no HTTP client";
    if (done) done(r);
  }
}

// --- libcurl ----------------------------------------------------------------------------------

namespace {

// libcurl and its TLS, Kerberos, LDAP and SSH libraries are opened by the first request, so a
// run that never sends one (no setting names an address) never maps them.
// clang-format off
#define HS_CURL_FUNCTIONS(F)                                                                  \
  F(curl_, global_init) F(curl_, easy_init) F(curl_, easy_setopt) F(curl_, easy_perform)      \
  F(curl_, easy_getinfo) F(curl_, easy_cleanup) F(curl_, easy_strerror) F(curl_, slist_append) \
  F(curl_, slist_free_all)
// clang-format on

struct CurlApi {
  HS_CURL_FUNCTIONS(HS_LIBRARY_FUNCTION)
  static void Bind(CurlApi& api, SymbolBinder& binder) { HS_CURL_FUNCTIONS(HS_BIND_LIBRARY_FUNCTION) }
};

LazyLibrary<CurlApi>& Curl() {
  // The package's soname; the OpenSSL and GnuTLS builds share the interface we use.
  // Never destroyed: back ends shut down from static destructors may still ask for it.
  static auto* library = new LazyLibrary<CurlApi>("libcurl", {"libcurl.so.4", "libcurl-gnutls.so.4"});
  return *library;
}

struct Transfer {
  std::string body;
  size_t cap = 0;
  bool tooLarge = false;
  const std::atomic<bool>* stopping = nullptr;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // A chunk is taken whole or not at all: with a cap of 262144 and 262000 bytes held, a chunk of
  // 200 would make 262200 and ends the transfer, while one of 144 still fits.
  if (t->body.size() + n > t->cap) {
    t->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t->body.append(data, n);
  return n;
}

// A non-zero result makes curl abort with CURLE_ABORTED_BY_CALLBACK, which is how the destructor
// cuts a running transfer short before it joins the worker.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->stopping->load() ? 1 : 0;
}

class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient() = default;
  ~CurlHttpClient() override {
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex so that the worker cannot test its wait condition, miss the change and
      // then sleep through the notify.
      stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
  }

  void Send(HttpRequest request, HttpCallback done) override {
    // Counted before the link is checked, because Poll lowers the count for refused requests too.
    ++pending_;
    if (!IsAllowedUrl(request.url)) {
      HttpResponse r;
      r.error = HttpError::BadUrl;
      r.message = "only https, or http to the loopback address, is allowed";
      std::lock_guard lock(mutex_);
      done_.push_back({std::move(done), std::move(r)});
      return;
    }
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back({std::move(request), std::move(done)});
    }
    // The worker, and libcurl with it, starts with the first request that may be sent.
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    wake_.notify_one();
  }

  void Poll() override {
    // Every frame asks; most frames nothing came back, and a queue made for nothing costs an
    // allocation.
    std::unique_lock lock(mutex_);
    if (done_.empty()) return;
    std::deque<Finished> batch;
    batch.swap(done_);
    // Callbacks run unlocked because one that calls Send would lock this same mutex again. What
    // finishes meanwhile waits for the next Poll.
    lock.unlock();
    for (auto& f : batch) {
      --pending_;
      if (f.done) f.done(f.response);
    }
  }

  int pending() const override { return pending_; }

 private:
  struct Job {
    HttpRequest request;
    HttpCallback done;
  };
  struct Finished {
    HttpCallback done;
    HttpResponse response;
  };

  void Run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_.load() || !jobs_.empty(); });
        if (stopping_) return;  // what is left is never delivered: the client is going away
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      HttpResponse r = Perform(job.request);
      std::lock_guard lock(mutex_);
      done_.push_back({std::move(job.done), std::move(r)});
    }
  }

  HttpResponse Perform(const HttpRequest& request) {
    HttpResponse r;
    const auto start = std::chrono::steady_clock::now();
    const CurlApi* api = Curl().Get();
    if (!api) {
      // Like a build without HTTP: the caller's unavailable path says it once.
      r.error = HttpError::Unavailable;
      r.message = Curl().error();
      return r;
    }
    static std::once_flag once;
    // global_init must run once per process and before the first easy handle, hence a static flag
    // shared between clients.
    std::call_once(once, [api] { api->global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = api->easy_init();
    if (!curl) {
      r.error = HttpError::Unavailable;
      r.message = "curl could not start";
      return r;
    }
    Transfer t;
    t.cap = request.maxBodyBytes;
    t.stopping = &stopping_;
    char errbuf[CURL_ERROR_SIZE] = {0};
    api->easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // a redirect could leave the allowed hosts
    // Without this, curl may use signals to time out name lookups, which does not work in a
    // program with several threads.
    api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    api->easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
    // This stops an answer whose announced length is over the cap; one that announces no length is
    // caught by WriteBody.
    api->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    api->easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    api->easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api->easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    api->easy_setopt(curl, CURLOPT_USERAGENT, "heartstrings/" HS_VERSION);
    struct curl_slist* headers = nullptr;
    if (request.method == "POST") {
      api->easy_setopt(curl, CURLOPT_POST, 1L);
      // curl keeps only the pointer, so the job's body must stay unchanged until the transfer
      // ends. The explicit size lets a body contain zero bytes.
      api->easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
      api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      const std::string type = "Content-Type: " + request.contentType;
      headers = api->slist_append(headers, type.c_str());
      api->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    }
    const CURLcode code = api->easy_perform(curl);
    long status = 0;
    api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The header list belongs to this method and may be freed only after the transfer; for a GET
    // it is null, which curl accepts.
    api->slist_free_all(headers);
    api->easy_cleanup(curl);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // CURLE_OK means that an answer came, whatever its status: a 404 ends here with error None and
    // ok() false.
    if (code == CURLE_OK) {
      r.status = static_cast<int>(status);
      r.body = std::move(t.body);
      return r;
    }
    // Tested first because a stop by WriteBody comes back as a write error, which would otherwise
    // be reported as Network.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      r.error = HttpError::TooLarge;
      r.message = "the answer is larger than " + std::to_string(request.maxBodyBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      r.error = HttpError::Timeout;
      r.message = errbuf[0] ? errbuf : "timed out";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
      r.error = HttpError::Cancelled;
      r.message = "cancelled";
    } else {
      r.error = HttpError::Network;
      r.message = errbuf[0] ? errbuf : api->easy_strerror(code);
    }
    return r;
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::deque<Finished> done_;
  // Atomic because Progress reads it on the worker without the mutex.
  std::atomic<bool> stopping_{false};
  int pending_ = 0;  // main thread only
  std::thread worker_;
};

}  // namespace

std::unique_ptr<HttpClient> CreateCurlHttpClient() { return std::make_unique<CurlHttpClient>(); }

LazyLibraryBase& CurlLibrary() { return Curl(); }

}  // namespace hs
