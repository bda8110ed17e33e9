// Remote configuration over HTTP against a real server on the loopback address: good answers,
// errors, refusals, time-outs, oversized and malformed bodies and wrong types. The game keeps its
// own values unless a good object arrives, and nothing is read before a fetch completes.
#include "platform/net/HttpClient.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/HttpRemoteConfig.h"
#include "platform/services/LocalAnalytics.h"
#include "tests/MissingLibrary.h"
#include "tests/services/ServicesFixture.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace hs::test {
namespace {

// Answers from its own thread on a loopback port picked at run time, so tests can run side by side
// without sharing a fixed port. Each path gives one kind of answer. The routes are registered
// before the thread starts, and Url() is usable as soon as the constructor returns.
class LocalServer {
 public:
  LocalServer() {
    server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"ads": true, "firstTimeAdsInLevel": 7, "typeDelay": "time", "delay": 30})", "application/json");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server_.Get("/busy", [](const httplib::Request&, httplib::Response& res) { res.status = 429; });
    // Sleeps 1500 ms against the 600 ms total limit set in UseServer, so the client gives up while
    // this handler is still waiting.
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("{}", "application/json");
    });
    // Leading spaces are legal in JSON, so this body would parse as an empty object. Only its
    // size, 10485762 bytes against a limit of 65536, can make the fetch fail.
    server_.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(10 * 1024 * 1024, ' ') + "{}", "application/json");
    });
    // Cut off after a complete pair: a reader that kept what it had parsed so far would show 7
    // instead of 4.
    server_.Get("/malformed", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"firstTimeAdsInLevel": 7,)", "application/json");
    });
    // Well-formed JSON whose top level is an array. The 7 inside must not be found, and the
    // outcome is the same "malformed" as for broken text.
    server_.Get("/array", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"([{"firstTimeAdsInLevel": 7}])", "application/json");
    });
    // An object whose values do not fit their fields: text for a flag and a number, an object for
    // a text, and 1e20 and 9999999999, which are both beyond a 32-bit int.
    server_.Get("/types", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"ads": "maybe", "firstTimeAdsInLevel": "seven", "delay": 1e20, "count": 9999999999,
                          "typeDelay": {"x": 1}, "useBanners": 3})",
                      "application/json");
    });
    // Binding happens here and not on the thread, so port_ is set before anyone can call Url().
    port_ = server_.bind_to_any_port("127.0.0.1");
    // listen_after_bind() blocks until stop(), hence the separate thread. The loop below keeps the
    // constructor from returning until the server reports that it runs.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // stop() has to come first: it ends listen_after_bind(), without which join() would wait
  // forever. The join is needed because destroying a std::thread that is still joinable terminates
  // the program.
  ~LocalServer() {
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// One answer and what the game must hold afterwards. UseServer starts from 4, so a 4 here means
// "unchanged" and a 7 means the served value arrived.
struct FetchCase {
  const char* name;
  std::string path;  ///< "" for a refused connection
  std::string outcome;
  int firstTimeAdsInLevel;
  // Expected both in FirebaseManager and in the advertising manager's isAdsAllowed.
  bool ads;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// message.
void PrintTo(const FetchCase& c, std::ostream* os) { *os << c.name; }

// The server is a member of this class, so it starts after the base fixture is built and stops
// before the base is torn down. A test calls UseServer once, before its first frame, and then
// RunUntilFetched.
class RemoteFetchTest : public ServicesFixture, public ::testing::WithParamInterface<FetchCase> {
 protected:
  // The HTTP client has to be installed first, because HttpRemoteConfig is handed a pointer to it
  // two steps later. Replacing the client afterwards would leave that pointer on the old one.
  void UseServer(const std::string& url) {
    services_->SetHttp(CreateCurlHttpClient());
    RemoteConfigSettings s;
    s.url = url;
    // The limits are small so that the slow and the huge answer fail quickly: 600 ms in total
    // against a 1500 ms sleep, 64 KiB against 10 MiB.
    s.connectTimeoutMs = 500;
    s.totalTimeoutMs = 600;
    s.maxBytes = 64 * 1024;
    services_->SetRemoteConfig(std::make_unique<HttpRemoteConfig>(&services_->http(), s));
    services_->SetAnalytics(std::make_unique<LocalAnalytics>(std::make_shared<AnalyticsLog>(std::filesystem::path(), 4096),
                                                             nullptr, LocalAnalyticsSettings{}));
    MakeAds(/*getRemoteConfig=*/true);
    firebase = engine_.CreateObject("FirebaseManager")->AddComponent<FirebaseManager>();
    firebase->isVerbose = true;
    // Both differ from what /ok serves (7 and 30), so a value that was taken over can be told from
    // one that was kept.
    firebase->firstTimeAdsInLevel = 4;
    firebase->delay = 5;
  }
  /// Frames until the fetch ended (real time passes: the server answers on its own clock).
  void RunUntilFetched() {
    // Stops at the first recorded outcome. The bound of 600 turns of at least 5 ms gives a fetch
    // three seconds or more, well above the 600 ms limit, and keeps a fetch that never ends from
    // hanging the test.
    for (int i = 0; i < 600 && capture.recorder().OfKind("remote_config").empty(); ++i) {
      engine_.Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A few frames more, so that a second outcome or a late change of the values would still be
    // seen by the checks.
    engine_.RunFrames(3);
  }
  LocalServer server;
  FirebaseManager* firebase = nullptr;
};

TEST_P(RemoteFetchTest, OnlyAGoodObjectChangesTheGamesValues) {
  const FetchCase& c = GetParam();
  // The refused case needs no route: it goes to port 1 on the loopback address, where no listener
  // is expected, and the connection itself fails.
  UseServer(c.path.empty() ? "http://127.0.0.1:1/refused" : server.Url(c.path));
  engine_.RunFrames(3);
  EXPECT_EQ(firebase->firstTimeAdsInLevel, 4) << "nothing is read before the fetch, a second after start";
  RunUntilFetched();
  const auto outcomes = capture.recorder().OfKind("remote_config");
  // An assertion that stops the test, since outcomes[0] is read next.
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0]["outcome"], c.outcome);
  EXPECT_EQ(firebase->firstTimeAdsInLevel, c.firstTimeAdsInLevel);
  EXPECT_EQ(firebase->ads, c.ads);
  EXPECT_EQ(manager->isAdsAllowed, c.ads) << "the flag reaches the advertising manager";
  // delay is compared only after a failure, because /ok rightly changes it to 30. The sum accepts
  // either of the two failure messages but demands exactly one line, so a throttled fetch must not
  // be reported as a plain failure as well.
  if (c.outcome != "success") {
    EXPECT_EQ(firebase->delay, 5);
    EXPECT_EQ(capture.Lines("Fetch failed for unknown reason").size() + capture.Lines("Fetch throttled until").size(), 1u);
  }
}

// Only the first row moves the values. The last one shows that "success" speaks of the fetch and
// the parse, not of every value being usable.
INSTANTIATE_TEST_SUITE_P(
    Answers, RemoteFetchTest,
    ::testing::Values(FetchCase{"ok_200", "/ok", "success", 7, true}, FetchCase{"not_found_404", "/missing", "status_404", 4, false},
                      FetchCase{"throttled_429", "/busy", "throttled", 4, false},
                      FetchCase{"refused", "", "network", 4, false}, FetchCase{"time_out", "/slow", "timeout", 4, false},
                      FetchCase{"ten_megabytes", "/huge", "too_large", 4, false},
                      FetchCase{"malformed_json", "/malformed", "malformed", 4, false},
                      FetchCase{"not_an_object", "/array", "malformed", 4, false},
                      // Wrong types read the defaults: the scene's values stay.
                      FetchCase{"wrong_types", "/types", "success", 4, false}));

using RemoteValuesTest = RemoteFetchTest;

// These tests use the parameterised fixture through TEST_F, so there is no parameter and
// GetParam() must not be called in them.
TEST_F(RemoteValuesTest, CurrentDataIsLoggedBeforeTheActivationLine) {
  UseServer(server.Url("/ok"));
  RunUntilFetched();
  const auto lines = capture.Lines();
  // Index of the first line that starts with the prefix, or -1. rfind with position 0 can match
  // only at the start of the line.
  const auto at = [&](const std::string& prefix) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind(prefix, 0) == 0) return static_cast<long>(i);
    }
    return -1L;
  };
  ASSERT_GE(at("Current Data:"), 0);
  ASSERT_GE(at("Remote data loaded and ready (last fetch time "), 0);
  EXPECT_LT(at("Current Data:"), at("Remote data loaded and ready"));
  EXPECT_LT(at("Fetch completed successfully!"), at("Current Data:"));
  EXPECT_EQ(lines[static_cast<size_t>(at("Current Data:")) + 1], "ads: True");
  EXPECT_EQ(firebase->typeDelay, "time");
  EXPECT_EQ(firebase->delay, 30);
}

// The switch is turned off after MakeAds set it and before the first frame, so the fetch runs as
// usual and only the hand-over to the advertising manager is left out.
TEST_F(RemoteValuesTest, TheRemoteFlagLeavesTheAdvertisingManagerAloneWhenItIgnoresRemoteConfig) {
  UseServer(server.Url("/ok"));
  manager->getRemoteConfig = false;
  RunUntilFetched();
  EXPECT_TRUE(firebase->ads);
  EXPECT_FALSE(manager->isAdsAllowed);
}

// An empty address still produces an outcome event, which is what lets RunUntilFetched end early.
TEST_F(RemoteValuesTest, NoAddressEndsAsAFailureWithoutTouchingTheNetwork) {
  UseServer("");
  RunUntilFetched();
  EXPECT_EQ(capture.recorder().OfKind("remote_config")[0]["outcome"], "no_address");
  EXPECT_EQ(capture.Lines("Fetch failed for unknown reason").size(), 1u);
  EXPECT_EQ(services_->http().pending(), 0);
  EXPECT_EQ(firebase->firstTimeAdsInLevel, 4);
}

TEST_F(RemoteValuesTest, WithoutLibcurlTheFetchFailsLikeABuildWithoutHttp) {
  // In place before UseServer creates the client, so that the client's first use of libcurl
  // already finds it absent.
  MissingLibrary absent(CurlLibrary());
  UseServer(server.Url("/ok"));
  RunUntilFetched();
  const auto outcomes = capture.recorder().OfKind("remote_config");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0]["outcome"], HttpErrorName(HttpError::Unavailable));
  EXPECT_EQ(capture.Lines("Fetch failed for unknown reason").size(), 1u);
  EXPECT_EQ(capture.Lines("REMOTE: fetch failed (unavailable): libcurl could not be loaded").size(), 1u)
      << "the reason is logged once";
  EXPECT_EQ(firebase->firstTimeAdsInLevel, 4) << "the scene's values stay";
  EXPECT_EQ(services_->http().pending(), 0);
}

// Two addresses are allowed and fail for want of the library; the file: address fails on its own,
// with a different error.
TEST(HttpClientTest, WithoutLibcurlEveryRequestEndsUnavailableAndSaysWhy) {
  MissingLibrary absent(CurlLibrary());
  auto client = CreateCurlHttpClient();
  std::vector<HttpResponse> answers;
  for (const char* url : {"http://127.0.0.1:1/a", "https://config.example.org/b", "file:///etc/passwd"}) {
    HttpRequest r;
    r.url = url;
    client->Send(r, [&answers](const HttpResponse& a) { answers.push_back(a); });
  }
  // Answers are delivered through Poll(), so the loop runs until none is pending, at most 500
  // turns of 2 ms or more.
  for (int i = 0; i < 500 && client->pending() > 0; ++i) {
    client->Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(answers.size(), 3u);
  // The answers need not come in the order of the requests. Sorting by error puts the refused one
  // first, which relies on BadUrl being declared before Unavailable in HttpError.
  std::sort(answers.begin(), answers.end(),
            [](const HttpResponse& a, const HttpResponse& b) { return a.error < b.error; });
  EXPECT_EQ(answers[0].error, HttpError::BadUrl) << "a refused address is refused before any library";
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(answers[i].error, HttpError::Unavailable);
    EXPECT_NE(answers[i].message.find("libcurl could not be loaded"), std::string::npos)
        << answers[i].message;
  }
}

TEST(HttpClientTest, LibcurlIsOpenedByTheFirstRequestOnly) {
  CurlLibrary().SetSonamesForTesting(CurlLibrary().sonames());  // as if never asked for
  {
    auto client = CreateCurlHttpClient();
    client->Poll();
    HttpRequest refused;
    refused.url = "ftp://127.0.0.1/x";
    // ftp is not an allowed scheme, so the request ends before libcurl is needed. The null
    // callback is part of the test: a caller may pass none.
    client->Send(refused, nullptr);
    client->Poll();
  }
  // Checked once the client is gone, so creating, polling, refusing and destroying are all
  // covered.
  EXPECT_FALSE(CurlLibrary().tried()) << "a client that sent nothing it may send opens nothing";
}

TEST(HttpClientTest, OnlyHttpsOrLoopbackHttpIsAllowed) {
  EXPECT_TRUE(HttpClient::IsAllowedUrl("https://config.example.org/game.json"));
  EXPECT_TRUE(HttpClient::IsAllowedUrl("http://127.0.0.1:8080/x"));
  EXPECT_TRUE(HttpClient::IsAllowedUrl("http://localhost/x"));
  EXPECT_TRUE(HttpClient::IsAllowedUrl("http://[::1]:9/x"));
  EXPECT_FALSE(HttpClient::IsAllowedUrl("http://config.example.org/game.json"));
  // The host has to match as a whole; this one only begins like the loopback address.
  EXPECT_FALSE(HttpClient::IsAllowedUrl("http://127.0.0.1.evil.example/x"));
  // A user part is refused even in front of the loopback host.
  EXPECT_FALSE(HttpClient::IsAllowedUrl("http://user@127.0.0.1/x"));
  EXPECT_FALSE(HttpClient::IsAllowedUrl("file:///etc/passwd"));
  // https alone is not enough: a space in the address rules it out.
  EXPECT_FALSE(HttpClient::IsAllowedUrl("https://a b/"));
  EXPECT_FALSE(HttpClient::IsAllowedUrl(""));
}

}  // namespace
}  // namespace hs::test
