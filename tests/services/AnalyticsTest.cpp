// Level analytics, the local analytics log and its cap, uploads only with consent.
#include "platform/net/HttpClient.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/LocalAnalytics.h"
#include "tests/TempDir.h"
#include "tests/services/ServicesFixture.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace hs::test {
namespace {

/// Records what would have been sent; answers 200 on the next poll.
class RecordingHttp final : public HttpClient {
 public:
  // The request is recorded at once, but its callback only waits in `due`. No answer is ever given
  // inside Send, so the sender must cope with a reply that comes later.
  void Send(HttpRequest request, HttpCallback done) override {
    sent.push_back(request);
    due.push_back(std::move(done));
  }
  void Poll() override {
    // The callbacks are moved out before any of them runs. One that calls Send again would
    // otherwise grow `due` while the loop walks it; this way its new request waits for the next
    // Poll.
    auto batch = std::move(due);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    due.clear();
    for (auto& d : batch) {
      HttpResponse r;
      r.status = 200;
      d(r);
    }
  }
  int pending() const override { return static_cast<int>(due.size()); }
  std::vector<HttpRequest> sent;
  std::vector<HttpCallback> due;
};

// Keeps only the event names, in recorded order, so a test can compare the whole sequence and also
// catch extra events.
std::vector<std::string> AnalyticsEvents(const EventRecorder& r) {
  std::vector<std::string> out;
  for (const auto& e : r.OfKind("analytics")) out.push_back(e["event"]);
  return out;
}

struct ConsentCase {
  const char* name;
  bool consent;
  std::string url;
  // Counts requests, not events: four events in batches of two make 2.
  size_t uploads;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }

class UploadConsentTest : public ::testing::TestWithParam<ConsentCase> {};

TEST_P(UploadConsentTest, EventsLeaveOnlyWithAnAddressAndConsent) {
  FlowCapture capture;
  RecordingHttp http;
  // The consent callback below captures this by reference, so it is declared before `analytics`
  // and outlives it, as `http` does.
  bool consent = GetParam().consent;
  LocalAnalyticsSettings s;
  s.uploadUrl = GetParam().url;
  // Four events are logged below, so consent and an address give 4 / 2 = 2 requests with two
  // events in each body.
  s.batchSize = 2;
  LocalAnalytics analytics(std::make_shared<AnalyticsLog>(std::filesystem::path(), 4096), &http, s);
  analytics.SetUploadConsent([&] { return consent; });
  analytics.SetCollectionEnabled(true);
  for (int i = 0; i < 4; ++i) analytics.LogEvent("Level_1_" + std::to_string(i) + "_Start");
  http.Poll();
  EXPECT_EQ(http.sent.size(), GetParam().uploads);
  EXPECT_EQ(AnalyticsEvents(capture.recorder()).size(), 4u) << "the event log always has them";
  // The two cases without an upload have no first request to look into.
  if (!http.sent.empty()) {
    EXPECT_EQ(http.sent[0].method, "POST");
    const auto body = nlohmann::json::parse(http.sent[0].body);
    EXPECT_EQ(body["events"].size(), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UploadConsentTest,
                         ::testing::Values(ConsentCase{"no_consent", false, "https://stats.example/up", 0},
                                           ConsentCase{"consent_no_address", true, "", 0},
                                           ConsentCase{"consent_and_address", true, "https://stats.example/up", 2}));

TEST(AnalyticsLogTest, KeepsTheNewestLinesUnderItsCap) {
  const TempDir dir("services");
  const auto file = dir / "cap.jsonl";
  AnalyticsLog log(file, 4096);
  // Even at 15 bytes a line, the length of {"event":"e0"} with its line end, 400 lines need 6000
  // bytes. That is above the cap of 4096, so old lines have to go.
  for (int i = 0; i < 400; ++i) log.Append({{"event", "e" + std::to_string(i)}});
  EXPECT_LE(std::filesystem::file_size(file), 4096u);
  std::ifstream in(file);
  std::string last, first;
  std::getline(in, first);
  // Each pass overwrites `last`, which ends as the final line. With only one line in the file it
  // would stay empty, and parsing it below would throw and fail the test.
  for (std::string l; std::getline(in, l);) last = l;
  EXPECT_EQ(nlohmann::json::parse(last)["event"], "e399");
  EXPECT_NE(nlohmann::json::parse(first)["event"], "e0") << "the oldest went first";
}

TEST(AnalyticsLogTest, EventsBeforeCollectionIsOnAreNotKept) {
  FlowCapture capture;
  const TempDir dir("services");
  const auto file = dir / "off.jsonl";
  LocalAnalytics analytics(std::make_shared<AnalyticsLog>(file, 4096), nullptr, {});
  // Collection has not been switched on yet, so this must not even create the file.
  analytics.LogEvent("early");
  EXPECT_FALSE(std::filesystem::exists(file));
  analytics.SetCollectionEnabled(true);
  analytics.LogEvent("login");
  EXPECT_TRUE(std::filesystem::exists(file));
  // Comparing the whole list shows that "early" is not kept back and delivered once collection
  // starts.
  EXPECT_EQ(AnalyticsEvents(capture.recorder()), std::vector<std::string>{"login"});
}

class LevelAnalyticsTest : public ServicesFixture {
 protected:
  LevelAnalyticsTest() {
    auto a = std::make_unique<LocalAnalytics>(std::make_shared<AnalyticsLog>(std::filesystem::path(), 4096),
                                              nullptr, LocalAnalyticsSettings{});
    // Has to happen before the next line, which hands over ownership and leaves `a` empty.
    a->SetCollectionEnabled(true);
    // Replaced before the components are added, so whatever they log goes to this instance.
    services_->SetAnalytics(std::move(a));
    attribution = engine_.CreateObject("Attribution")->AddComponent<AttributionClient>();
    firebase = engine_.CreateObject("FirebaseManager")->AddComponent<FirebaseManager>();
    firebase->isVerbose = true;
  }
  FirebaseManager* firebase = nullptr;
};

TEST_F(LevelAnalyticsTest, EventNamesAndLogLinesOfEachLevelMoment) {
  firebase->StartLevel("2_5");
  firebase->FinishLevel("2_5");
  firebase->SkipLevel("2_5");
  firebase->LoseLevel("2_5");
  // LoseLevel is the odd one out: its event ends in Fail, while its log line says Lose.
  EXPECT_EQ(AnalyticsEvents(capture.recorder()),
            (std::vector<std::string>{"Level_2_5_Start", "Level_2_5_Finish", "Level_2_5_Skip", "Level_2_5_Fail"}));
  EXPECT_EQ(capture.Lines("<color=orange>"),
            (std::vector<std::string>{"<color=orange>Start level 2_5</color>", "<color=orange>Fifnished level 2_5</color>",
                                      "<color=orange>Skip level 2_5</color>", "<color=orange>Lose level 2_5</color>"}));
}

TEST_F(LevelAnalyticsTest, TheTutorialSendsItsAttributionTokenBeforeTheStandardEvent) {
  firebase->TutorialStart();
  firebase->TutorialFinish();
  // Both kinds go into one list, because two separate lists could not show which event came first.
  std::vector<std::string> order;
  for (const auto& e : capture.recorder().events()) {
    if (e["kind"] == "attribution") order.push_back(e["role"]);
    if (e["kind"] == "analytics") order.push_back(e["event"]);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"tutorial_start", "tutorial_begin", "tutorial_finish", "tutorial_complete"}));
}

TEST(AttributionTokensTest, TheShippedTableHasSeventyFiveDistinctTokens) {
  Engine engine(ServicesFixture::Config());
  const AttributionTokens t = AttributionTokens::FromSettings();
  // A set drops repeated tokens, so its size counts the distinct ones.
  std::set<std::string> all = {t.rewardedStar, t.rewardedSkip, t.tutorialStart, t.tutorialFinish};
  for (const auto& [key, pair] : t.levels) {
    all.insert(pair.first);
    all.insert(pair.second);
  }
  EXPECT_EQ(t.levels.size(), 36u);
  // 36 levels with two tokens each and four single ones make 76. Level 15 of stage 1 uses one
  // token for both, which leaves 75.
  EXPECT_EQ(all.size(), 75u);
  EXPECT_EQ(t.LevelToken(1, 15, true), t.LevelToken(1, 15, false));
  EXPECT_NE(t.LevelToken(1, 3, true), t.LevelToken(1, 3, false));
  // A level outside the table gives an empty token rather than an error, both for an absent stage
  // and for an absent level of stage 1.
  EXPECT_EQ(t.LevelToken(3, 1, true), "");
  EXPECT_EQ(t.LevelToken(1, 19, true), "");
}

}  // namespace
}  // namespace hs::test
