// The links manager: ids that cannot change what a link does, the first manager serving every
// call, moreGames replacing the site, the action lists after a link, and the per-level values.
#include "services/LinksManager.h"
#include "services/NativeReviewRequest.h"
#include "services/ReadJson.h"
#include "tests/services/ServicesFixture.h"

namespace hs::test {
namespace {

// Addresses in the order they were recorded. One that the opener refuses leaves no "url" event and
// so is missing here.
std::vector<std::string> Urls(const EventRecorder& r) {
  std::vector<std::string> out;
  for (const auto& e : r.OfKind("url")) out.push_back(e["url"]);
  return out;
}

struct IdCase {
  const char* name;
  std::string id;
  std::string link;
};
void PrintTo(const IdCase& c, std::ostream* os) { *os << c.name; }

// Each case sets the id on a new manager and expects exactly one opened address.
class RateItTest : public ServicesFixture, public ::testing::WithParamInterface<IdCase> {};

TEST_P(RateItTest, TheIdStaysInsideTheQuery) {
  auto* links = engine_.CreateObject("Links")->AddComponent<LinksManager>();
  links->idGame_android = GetParam().id;
  links->RateIt();
  EXPECT_EQ(Urls(capture.recorder()), std::vector<std::string>{GetParam().link});
}

// Characters with a meaning in an address must arrive percent-encoded: in "a&referrer=evil" the &
// becomes %26 and the = becomes %3D, so the store sees one odd id and no second parameter. An
// empty id still opens the page.
INSTANTIATE_TEST_SUITE_P(
    Ids, RateItTest,
    ::testing::Values(
        IdCase{"plain", "org.heartstrings.game", "https://play.google.com/store/apps/details?id=org.heartstrings.game"},
        IdCase{"ampersand", "a&referrer=evil", "https://play.google.com/store/apps/details?id=a%26referrer%3Devil"},
        IdCase{"spaces", "my game", "https://play.google.com/store/apps/details?id=my%20game"},
        IdCase{"scheme", "javascript:alert(1)",
               "https://play.google.com/store/apps/details?id=javascript%3Aalert%281%29"},
        IdCase{"empty", "", "https://play.google.com/store/apps/details?id="}));

using LinksTest = ServicesFixture;

TEST_F(LinksTest, TheFirstManagerServesEveryCallAndMoreGamesReplacesTheSite) {
  auto* first = engine_.CreateObject("Links1")->AddComponent<LinksManager>();
  auto* second = engine_.CreateObject("Links2")->AddComponent<LinksManager>();
  // No frame has run yet: the instance is set as soon as the component is added, and adding a
  // second manager does not replace it.
  EXPECT_EQ(LinksManager::instance.get(), first);
  second->moreGames = "https://games.example.org/";
  second->Awake();  // as if created with the field set
  second->Site();
  second->Link_Android();
  second->Link_iOS();
  // One address for each call, in call order; a call served by both managers would show up twice.
  EXPECT_EQ(Urls(capture.recorder()),
            (std::vector<std::string>{"https://games.example.org/",
                                      "https://play.google.com/store/apps/details?id=org.heartstrings.game",
                                      "https://apps.apple.com/app/id0000000000"}));
}

TEST_F(LinksTest, SocialLinksPerformTheirListAfterOpening) {
  auto* links = engine_.CreateObject("Links")->AddComponent<LinksManager>();
  std::vector<std::string> order;
  // Reads the last recorded address inside the listener, so it proves that the link was opened
  // before the event fired. Were the order reversed, the list would still be empty and back()
  // would have nothing to return.
  links->onFacebookEvent.AddListener([&] { order.push_back("facebook_event:" + Urls(capture.recorder()).back()); });
  links->onMoreGamesEvent.AddListener([&] { order.push_back("more_games_event"); });
  links->Facebook();
  links->MoreGames();
  links->Twitter();
  // Three links are opened but only two have a listener, so two entries are expected here and
  // three addresses below.
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], "facebook_event:" + links->urlFacebook);
  EXPECT_EQ(Urls(capture.recorder()).size(), 3u);
}

// Neither scheme is passed on, the store's own market: included. Each refusal writes its own log
// line, hence two.
TEST_F(LinksTest, OtherSchemesAreRefusedByTheOpener) {
  auto* links = engine_.CreateObject("Links")->AddComponent<LinksManager>();
  links->OpenLink("file:///etc/passwd");
  links->OpenLink("market://details?id=x");
  EXPECT_TRUE(Urls(capture.recorder()).empty());
  EXPECT_EQ(capture.Lines("OS: refused to open").size(), 2u);
}

// The call is static and needs no links manager in the scene.
TEST_F(LinksTest, TheReviewRequestLogsOneLineAndNothingElse) {
  NativeReviewRequest::RequestReview();
  EXPECT_EQ(capture.Lines("REVIEW:").size(), 1u);
  EXPECT_TRUE(Urls(capture.recorder()).empty());
}

// The level number is looked up as a text key, 3 as "3", and the number 4 comes back as the text
// "4". A missing level and a missing field both give null, so a caller has to test for it.
TEST_F(LinksTest, ReadJsonAnswersAsTextAndMissingValuesAsNull) {
  auto* reader = engine_.CreateObject("Levels")->AddComponent<ReadJson>();
  reader->itemData = Json::parse(R"({"Levels": {"3": {"moves": 4, "name": "Swing"}}})");
  EXPECT_EQ(reader->GetValue(3, "moves"), Json("4"));
  EXPECT_EQ(reader->GetValue(3, "name"), Json("Swing"));
  EXPECT_TRUE(reader->GetValue(4, "moves").is_null());
  EXPECT_TRUE(reader->GetValue(3, "speed").is_null());
}

}  // namespace
}  // namespace hs::test
