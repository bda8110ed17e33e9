// The cross-promotion widgets against a promotion database on the loopback address: what shows
// and when (the boot-up picture from the third start, the icon after the tutorial levels, the
// `time` mode's delay), the rotation through the lists, and everything a bad document or picture
// can do: each leaves the widgets hidden, and frames keep running while the network is slow.
#include "platform/engine/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/os/DateTime.h"
#include "platform/render/RuntimeArt.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/Image.h"
#include "services/CrossPromo.h"
#include "services/CrossPromoSupport.h"
#include "services/CrossPromo_BootUp.h"
#include "services/CrossPromo_Icon.h"
#include "services/GameFlowInfo.h"
#include "tests/services/PromoServer.h"
#include "tests/services/ServicesFixture.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

namespace hs::test {
namespace {

using nlohmann::json;

constexpr const char* kStorePrefix = "https://play.google.com/store/apps/details?id=";

// The defaults, level 1 of stage 2, lie past the tutorial levels, so tests that do not set them
// are not affected by the tutorial rule.
struct FakeFlow final : GameFlowInfo {
  int stage = 2;
  int level = 1;
  int FlowStage() const override { return stage; }
  int FlowLevel() const override { return level; }
};

/// A PNG signature and header that claim a picture far larger than any cap, and nothing else.
std::string HugeHeaderPng() {
  // The signature has no zero byte, so a plain literal is enough. The pieces below contain zeros
  // and need an explicit length, or the string would end at the first one.
  std::string b = "\x89PNG\r\n\x1a\n";
  b += std::string("\0\0\0\x0dIHDR", 8);
  b += std::string("\0\0\x13\x88\0\0\x13\x88", 8);  // 5000 x 5000
  b += std::string("\x08\x06\0\0\0", 5);
  b += std::string(64, '\0');
  return b;
}

class CrossPromoTest : public ServicesFixture {
 public:
  // GoogleTest calls this once for each suite built on this fixture, so the tests of a suite share
  // one server and must not change its documents.
  static void SetUpTestSuite() {
    // Has to exist before any document is built, because Doc and Patched ask it for the picture
    // addresses.
    server_ = std::make_unique<PromoServer>();
    PromoServer& s = *server_;
    // The sizes identify the pictures: 8 wide is the square jellyjump, while heights of 10 and 11
    // tell the tall pictures of jellyjump and ropehop apart.
    s.Picture("jellyjump", MakePng(8, 8, 255, 0, 0));
    s.Picture("ropehop", MakePng(10, 10, 0, 255, 0));
    s.Picture("bubblepop", MakePng(12, 12, 0, 0, 255));
    s.Picture("jellyjump_tall", MakePng(6, 10, 255, 255, 0));
    s.Picture("ropehop_tall", MakePng(6, 11, 255, 0, 255));
    s.Picture("huge", HugeHeaderPng());
    s.Picture("text", "this is not a picture");

    s.Document("good", Doc("1").dump());
    // Here "enable" is a JSON number instead of a text; everything else equals "good".
    s.Document("number", Doc(1).dump());
    s.Document("off", Doc("0").dump());
    // The content is that of "good", so an icon that stays hidden is due to the time the answer
    // takes, not to its text.
    s.Document("slow", Doc("1").dump());
    // JSON allows leading spaces, so this would parse as a good document; only its size can rule
    // it out.
    s.Document("huge", std::string(10 * 1024 * 1024, ' ') + Doc("1").dump());
    s.Document("notjson", "<html><body>Database unavailable</body></html>");
    s.Document("array", "[1, 2, 3]");
    s.Document("nogames", R"({"heartstrings": {"android": {"cross_promo": {"enable": "1"}}}})");
    // After the unshown first element the list names just the running game, which leaves nothing
    // to promote.
    s.Document("only", Doc("1", {"x", "heartstrings"}).dump());
    // This and the patched documents below spoil one field of jellyjump, the first game to be
    // picked. The rest stays valid, so the result can be traced to that field.
    s.Document("noicon", Patched("jellyjump", "image_icon", nullptr).dump());
    s.Document("scheme", Patched("jellyjump", "id", "market://details?id=evil").dump());
    s.Document("spaces", Patched("jellyjump", "id", "org.maker.jelly jump").dump());
    // The server's own pictures are plain http too but sit on the loopback address like the
    // document; this one names another host.
    s.Document("plainhttp", Patched("jellyjump", "image_icon", "http://pictures.example.com/jellyjump.png").dump());
    s.Document("ftp", Patched("jellyjump", "image_icon", "ftp://127.0.0.1/jellyjump.png").dump());
    s.Document("bigpicture", Patched("jellyjump", "image_icon", s.PictureUrl("huge")).dump());
    s.Document("notpicture", Patched("jellyjump", "image_icon", s.PictureUrl("text")).dump());
    // No picture is registered under this name, so the address is well formed but leads to
    // nothing.
    s.Document("nopicture", Patched("jellyjump", "image_icon", s.PictureUrl("gone")).dump());
    s.Document("badcolor", Patched("jellyjump", "frame_color", "#zz00").dump());
    json maker = Doc("1");
    // Turns the boot-up promotion to mode 2, which takes its games from the other list at the end
    // of Doc.
    maker["heartstrings"]["android"]["bootup_promo"]["enable"] = "2";
    s.Document("maker", maker.dump());
  }
  static void TearDownTestSuite() { server_.reset(); }

  /// The database: the running game "heartstrings" promotes the games of `games` (element 0 is
  /// never shown) with its icon button and its boot-up picture.
  static json Doc(json enable, std::vector<std::string> games = {"x", "jellyjump", "heartstrings", "ropehop"}) {
    json d;
    d["heartstrings"]["android"] = {{"id", "org.heartstrings.game"},
                                    {"image_icon", server_->PictureUrl("heartstrings")},
                                    {"frame_color", "ffffff"},
                                    {"cross_promo", {{"enable", enable}, {"games", games}}},
                                    {"bootup_promo", {{"enable", "1"}, {"games", games}}}};
    // bubblepop gets an entry here but is missing from the default `games`, so it can only be
    // reached through the other list.
    for (const char* g : {"jellyjump", "ropehop", "bubblepop"}) {
      const std::string name = g;
      d[name]["android"] = {{"id", "org.maker." + name},
                            {"image_icon", server_->PictureUrl(name)},
                            {"image_portrait", server_->PictureUrl(name + "_tall")},
                            {"image_landscape", server_->PictureUrl(name)},
                            {"frame_color", "33aaff"}};
    }
    // The running game sits at position 2, as in the default list, but position 1 differs. The
    // game shown therefore tells which list was read.
    d["_rudizevivo"]["android"]["games"] = {"x", "bubblepop", "heartstrings", "ropehop"};
    return d;
  }
  /// Doc("1") with one field of one game changed (null removes it).
  static json Patched(const std::string& game, const std::string& key, json value) {
    json d = Doc("1");
    // Removes the key instead of storing null, so the widget meets a field that is absent.
    if (value.is_null()) {
      d[game]["android"].erase(key);
    } else {
      d[game]["android"][key] = value;
    }
    return d;
  }

 protected:
  CrossPromoTest() {
    // Requests here really travel over the loopback address, so the fixture gets a working client.
    services_->SetHttp(CreateCurlHttpClient());
    GameFlowInfo::Set(&flow);
  }
  ~CrossPromoTest() override {
    // Both settings are static and `flow` dies with the fixture; left in place, the pointer would
    // dangle and the faked clock would reach the next test.
    GameFlowInfo::Set(nullptr);
    DateTime::FakeNowForTesting(std::nullopt);
  }

  /// Points the widgets at one of the server's documents ("" for a port nobody listens on).
  void UseDocument(const std::string& name) {
    // An empty name gives port 1 on the loopback address, where the connection is refused at once.
    const std::string url = name.empty() ? std::string("http://127.0.0.1:1") : server_->Base(name);
    // Must run before a widget opens. Both timeouts are far below the 5 seconds of PumpUntil, so a
    // slow request has failed before the waiting gives up.
    Settings::Merge({{"cross_promo", {{"url", url}, {"connectTimeoutMs", 500}, {"totalTimeoutMs", 800}}}});
  }

  /// Runs frames until `done` holds or a few seconds of real time passed (the server is real).
  bool PumpUntil(const std::function<bool()>& done, double seconds = 5.0) {
    // Uses the real clock because the server answers in real time; a faked DateTime does not
    // affect it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      // A frame runs before the check, so even a condition that already holds costs one frame. A
      // request started by that frame is counted as well.
      engine_.RunFrames(1);
      if (done()) return true;
      // Gives the server and the client time to work; without it the loop would race through
      // frames while nothing arrives.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  /// Runs frames until no request is on its way and a decoded picture had time to arrive.
  void Settle() {
    // The result is ignored: after a timeout the test goes on and its own assertions decide.
    PumpUntil([this] { return services_->http().pending() == 0; });
    // The pending count covers only the network. A picture may still be in decoding when it
    // reaches zero, so twenty more frames and some 20 ms follow.
    for (int i = 0; i < 20; ++i) {
      engine_.RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Plain pointers into the engine's objects; they are not to be used once the root is destroyed.
  struct IconWidget {
    GameObject* root = nullptr;
    GameObject* button = nullptr;
    Image* plate = nullptr;
    Image* icon = nullptr;
    CrossPromo_Icon* widget = nullptr;
  };
  IconWidget MakeIcon(const std::function<void(CrossPromo_Icon&)>& configure = {}) {
    IconWidget w;
    w.root = engine_.CreateObject("CrossPromoIcon");
    // Kept off while the fields are filled in, because switching the root on starts the widget.
    w.root->SetActive(false);
    w.button = engine_.CreateObject("Button");
    w.button->SetParent(w.root, false);
    // Begins hidden, so a visible button later on can only be the widget's doing.
    w.button->SetActive(false);
    w.plate = w.button->AddComponent<Image>();
    GameObject* icon = engine_.CreateObject("Icon");
    icon->SetParent(w.button, false);
    w.icon = icon->AddComponent<Image>();
    w.widget = w.root->AddComponent<CrossPromo_Icon>();
    w.widget->verbose = true;
    w.widget->game_id = "heartstrings";
    w.widget->isShowAfterTutorial = true;
    w.widget->crossPromo = w.button;
    w.widget->gameIcon = w.icon;
    w.widget->buttonColor = w.plate;
    // Runs after the defaults and before activation, so a test can override any field in time.
    if (configure) configure(*w.widget);
    w.root->SetActive(true);
    return w;
  }
  /// Hides and shows the widget, as the win panel does between two wins.
  void Reopen(IconWidget& w) {
    w.root->SetActive(false);
    // One frame passes while the widget is off, so the engine sees it hidden before it returns.
    engine_.RunFrames(1);
    w.root->SetActive(true);
  }
  /// The first opening only fetches the document; the next one picks a game.
  void OpenTwice(IconWidget& w) {
    // Waits for the document first; reopening while it is still on its way would again find
    // nothing. Settle then waits for the picture.
    PumpUntil([this] { return services_->http().pending() == 0; });
    Reopen(w);
    Settle();
  }

  std::vector<json> Promo(const std::string& state) {
    std::vector<json> out;
    for (const json& e : capture.recorder().OfKind("promo")) {
      // An entry without a state counts as an empty one and does not throw.
      if (e.value("state", "") == state) out.push_back(e);
    }
    return out;
  }

  static std::unique_ptr<PromoServer> server_;
  FakeFlow flow;
};

// The definition of the static member; the derived suites use the same one, refilled by
// SetUpTestSuite and emptied at their end.
std::unique_ptr<PromoServer> CrossPromoTest::server_;

TEST_F(CrossPromoTest, IconShowsThePromotedGameAndOpensItsStorePage) {
  UseDocument("good");
  IconWidget w = MakeIcon();
  engine_.RunFrames(2);
  EXPECT_FALSE(w.button->activeSelf()) << "the first opening finds no document yet";
  OpenTwice(w);

  ASSERT_TRUE(w.button->activeSelf());
  EXPECT_EQ(w.widget->promotedGame(), "jellyjump");
  EXPECT_EQ(w.widget->link, "org.maker.jellyjump");
  // Holds the position to try next: game 1 was shown, so 2 is stored.
  EXPECT_EQ(Prefs::GetInt("cross_promo_game_count"), 2);
  const DecodedPicture* picture = RuntimeArt::Find(w.icon->sprite);
  ASSERT_NE(picture, nullptr) << w.icon->sprite;
  // The square jellyjump picture is the one 8 pixels wide, which shows that the right file
  // arrived.
  EXPECT_EQ(picture->width, 8);
  // The document gives "33aaff" without the leading sign, which the widget has to supply for
  // itself.
  EXPECT_EQ(w.plate->GetColor(), *Color::Parse("#33aaff"));
  ASSERT_EQ(Promo("shown").size(), 1u);
  EXPECT_EQ(Promo("shown")[0]["widget"], "CrossPromo_Icon");

  w.widget->BT_Click();
  const auto urls = capture.recorder().OfKind("url");
  ASSERT_EQ(urls.size(), 1u);
  // Everything after `referrer=` is percent-encoded, %3D for an equals sign and %26 for an
  // ampersand, so the store reads it as one parameter. The campaign appears twice, first with the
  // running game and then with the place of the button.
  EXPECT_EQ(urls[0]["url"], std::string(kStorePrefix) +
                                "org.maker.jellyjump&referrer=utm_source%3Dcross_promo%26utm_medium%3Dclick"
                                "%26utm_campaign%3Dheartstrings%26utm_campaign%3Dwin_menu");
  ASSERT_EQ(Promo("clicked").size(), 1u);
  EXPECT_EQ(Promo("clicked")[0]["game"], "jellyjump");

  // The next win shows the next game, skipping the running one.
  Reopen(w);
  Settle();
  EXPECT_TRUE(w.button->activeSelf());
  EXPECT_EQ(w.widget->promotedGame(), "ropehop");
  // Position 2 is the running game, so 3, ropehop, is shown and 4 is stored. That is past the end
  // and wraps only on the next pick.
  EXPECT_EQ(Prefs::GetInt("cross_promo_game_count"), 4);
}

TEST_F(CrossPromoTest, EnableGivenAsTheNumberOneCountsAsOn) {
  UseDocument("number");
  IconWidget w = MakeIcon();
  OpenTwice(w);
  // The number is turned into text on reading, so the comparison with "1" works for both forms.
  EXPECT_EQ(w.widget->isEnable, "1");
  EXPECT_TRUE(w.button->activeSelf());
}

struct BadCase {
  const char* name;
  const char* document;  ///< "" for a refused connection
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// The base is an ordinary fixture, so the parameter comes in through the separate interface.
class CrossPromoBadTest : public CrossPromoTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(CrossPromoBadTest, LeavesTheIconHidden) {
  UseDocument(GetParam().document);
  IconWidget w = MakeIcon();
  // Frames go on while the request is out; a slow server is only ever waited for by routines.
  engine_.RunFrames(5);
  OpenTwice(w);
  EXPECT_FALSE(w.button->activeSelf());
  // The check above sees just the final state; the event would also betray an icon that appeared
  // briefly and was hidden again.
  EXPECT_TRUE(Promo("shown").empty());
  // Whatever the document said, the link holds nothing but a plain store id.
  EXPECT_TRUE(w.widget->link.empty() || IsStoreId(w.widget->link)) << w.widget->link;
}

// Each name becomes part of the test's name, which allows only letters, digits and underscores and
// must be unique. "missing" is not registered with the server.
INSTANTIATE_TEST_SUITE_P(
    Documents, CrossPromoBadTest,
    ::testing::Values(BadCase{"missing_404", "missing"}, BadCase{"refused", ""}, BadCase{"slow", "slow"},
                      BadCase{"ten_megabytes", "huge"}, BadCase{"not_json", "notjson"},
                      BadCase{"not_an_object", "array"}, BadCase{"switched_off", "off"},
                      BadCase{"no_games_list", "nogames"}, BadCase{"list_of_the_running_game_only", "only"},
                      BadCase{"game_without_icon", "noicon"}, BadCase{"store_id_with_a_scheme", "scheme"},
                      BadCase{"store_id_with_spaces", "spaces"}, BadCase{"picture_over_plain_http", "plainhttp"},
                      BadCase{"picture_over_ftp", "ftp"}, BadCase{"picture_too_large", "bigpicture"},
                      BadCase{"picture_not_a_picture", "notpicture"}, BadCase{"picture_missing", "nopicture"}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

TEST_F(CrossPromoTest, SlowDatabaseKeepsFramesRunning) {
  UseDocument("slow");
  IconWidget w = MakeIcon();
  const long long before = engine_.time().frameCount;
  engine_.RunFrames(10);
  EXPECT_EQ(engine_.time().frameCount, before + 10);
  // The frame count alone would also reach +10 if each frame had waited. That the request is still
  // out shows that none of them did.
  EXPECT_EQ(services_->http().pending(), 1) << "the request is still out while the frames ran";
  EXPECT_FALSE(w.button->activeSelf());
}

TEST_F(CrossPromoTest, ColourThatDoesNotParseLeavesTheTint) {
  UseDocument("badcolor");
  IconWidget w = MakeIcon();
  OpenTwice(w);
  EXPECT_TRUE(w.button->activeSelf());
  // White is the untouched tint. A bad colour costs only the colouring, and the game is still
  // promoted.
  EXPECT_EQ(w.plate->GetColor(), Color::White());
}

TEST_F(CrossPromoTest, TutorialLevelsHideBothButtons) {
  struct Level {
    int stage, level;
    bool afterTutorialOnly;
    bool shown;
  };
  // Tutorial levels are those of stage 1 up to level 7: 1-7 hides the icon, 1-8 and 2-3 show it.
  // The last row is a tutorial level too, but with the restriction switched off.
  const Level levels[] = {{1, 7, true, false}, {1, 1, true, false}, {1, 8, true, true}, {2, 3, true, true},
                          {1, 3, false, true}};
  UseDocument("good");
  for (const Level& l : levels) {
    SCOPED_TRACE(Cat("stage ", l.stage, " level ", l.level, l.afterTutorialOnly ? "" : " (shown in tutorials)"));
    flow.stage = l.stage;
    flow.level = l.level;
    IconWidget w = MakeIcon([&](CrossPromo_Icon& c) { c.isShowAfterTutorial = l.afterTutorialOnly; });
    OpenTwice(w);
    // Opened a third time, so the verdict does not rest on the first opening that had the
    // document.
    Reopen(w);
    Settle();
    EXPECT_EQ(w.button->activeSelf(), l.shown);
    // Removed before the next row, or this widget would go on working beside the new one.
    engine_.Destroy(w.root);
    engine_.RunFrames(1);
  }
  // The local table's button knows no exception: it hides during every tutorial level.
  for (const Level& l : levels) {
    SCOPED_TRACE(Cat("local table, stage ", l.stage, " level ", l.level));
    flow.stage = l.stage;
    flow.level = l.level;
    GameObject* root = engine_.CreateObject("CrossPromo");
    root->SetActive(false);
    GameObject* button = engine_.CreateObject("Button");
    button->SetParent(root, false);
    auto* promo = root->AddComponent<CrossPromo>();
    promo->crossPromo = button;
    promo->games = {GamesEntry{true, "Jelly Jump", "1", "org.maker.jellyjump", "ui/icon_tree.svg", Color::White()}};
    root->SetActive(true);
    // Decided during activation, with no frame or request in between. The row's `shown` cannot be
    // used: for 1-3 it is true, while this button hides.
    EXPECT_EQ(button->activeSelf(), l.stage != 1 || l.level > 7);
    engine_.Destroy(root);
    engine_.RunFrames(1);
  }
}

TEST_F(CrossPromoTest, TimeModeKeepsOneGameForItsDelay) {
  const DateTime t0 = DateTime::FromLocal(2026, 5, 1, 12, 0, 0);
  // The faked clock stands still until it is set again, so real time spent waiting for the server
  // does not count towards the delay.
  DateTime::FakeNowForTesting(t0);
  UseDocument("good");
  IconWidget w = MakeIcon([](CrossPromo_Icon& c) {
    c.typeOfAds = CrossPromoType::time;
    c.adsDelay = 60;
  });
  OpenTwice(w);
  ASSERT_TRUE(w.button->activeSelf());
  EXPECT_EQ(w.widget->promotedGame(), "jellyjump");

  // 40 of the 60 seconds have passed, so the reopened widget must keep its game.
  DateTime::FakeNowForTesting(t0.AddSeconds(40));
  Reopen(w);
  Settle();
  EXPECT_TRUE(w.button->activeSelf()) << "the picture stays while the timer runs";
  EXPECT_EQ(w.widget->promotedGame(), "jellyjump");

  // One second past the delay, this very opening already moves on to the next game.
  DateTime::FakeNowForTesting(t0.AddSeconds(61));
  Reopen(w);
  Settle();
  EXPECT_TRUE(w.button->activeSelf());
  EXPECT_EQ(w.widget->promotedGame(), "ropehop");
}

struct RotationCase {
  const char* name;
  std::vector<json> list;
  int stored;
  std::optional<std::string> game;
  // The position in the preferences after the pick; it stays as it was when nothing could be
  // picked.
  int storedAfter;
  // True only when the list has games but all of them are the running one; an empty or unreadable
  // list leaves it false.
  bool ignore;
};
void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.name; }

class RotationTest : public ServicesFixture, public ::testing::WithParamInterface<RotationCase> {};

// Element 0 is never shown, so positions start at 1, and anything below 1 or past the end is read
// as 1. A pick stores its own position plus one without wrapping. In the list of four, stored 2
// meets the running game, moves to 3, gives "b" and stores 4; the next pick reads 4 as past the
// end and returns to "a".
TEST_P(RotationTest, PicksAdvancesAndSkipsTheRunningGame) {
  const RotationCase& c = GetParam();
  Prefs::SetInt("list_position", c.stored);
  const PromoPick pick = RotatePromoList(json(c.list), "list_position", "heartstrings", false, "");
  EXPECT_EQ(pick.game, c.game);
  EXPECT_EQ(pick.ignore, c.ignore);
  EXPECT_EQ(Prefs::GetInt("list_position"), c.storedAfter);
}

const std::vector<json> kFour = {"x", "a", "heartstrings", "b"};

// The three cases without a game also check that the stored 0 is left alone. The element 7 is
// accepted and read as "7", while an object is not a name at all.
INSTANTIATE_TEST_SUITE_P(
    Lists, RotationTest,
    ::testing::Values(RotationCase{"first_start", kFour, 0, "a", 2, false},
                      RotationCase{"position_one", kFour, 1, "a", 2, false},
                      RotationCase{"running_game_skipped", kFour, 2, "b", 4, false},
                      RotationCase{"last_element", kFour, 3, "b", 4, false},
                      RotationCase{"past_the_end_wraps_to_one", kFour, 4, "a", 2, false},
                      RotationCase{"far_past_the_end", kFour, 99, "a", 2, false},
                      RotationCase{"negative", kFour, -5, "a", 2, false},
                      RotationCase{"skip_at_the_end_wraps", {"x", "a", "heartstrings"}, 2, "a", 2, false},
                      RotationCase{"numbers_read_as_text", {"x", 7, 8}, 1, "7", 2, false},
                      RotationCase{"only_the_running_game", {"x", "heartstrings"}, 0, std::nullopt, 0, true},
                      RotationCase{"nothing_but_the_unshown_head", {"x"}, 0, std::nullopt, 0, false},
                      RotationCase{"element_not_text", {"x", json::object()}, 0, std::nullopt, 0, false}),
    [](const ::testing::TestParamInfo<RotationCase>& i) { return std::string(i.param.name); });

TEST_F(CrossPromoTest, ListOfOnlyTheRunningGamePromotesNothingForTheRun) {
  UseDocument("only");
  IconWidget w = MakeIcon();
  OpenTwice(w);
  // The list held only the running game, so the widget gives up for the rest of the run; the
  // reopening below must not change that.
  EXPECT_TRUE(w.widget->ignore);
  Reopen(w);
  Settle();
  EXPECT_FALSE(w.button->activeSelf());
  EXPECT_EQ(Prefs::GetInt("cross_promo_game_count"), 0);
}

// `skip` and `shown` are places in the table, counted from 0, unlike the fetched lists, whose
// first element is never shown.
struct LocalCase {
  const char* name;
  int games;
  int skip;
  int stored;
  int shown;
  int storedAfter;
};
void PrintTo(const LocalCase& c, std::ostream* os) { *os << c.name; }

class LocalTableTest : public ServicesFixture, public ::testing::WithParamInterface<LocalCase> {};

// Shows the stored place, or the next one if that is the place to skip, and stores the one after
// it. Here the new position wraps before it is stored: with four games, place 3 stores 0, not 4.
TEST_P(LocalTableTest, CountModeShowsAndStores) {
  const LocalCase& c = GetParam();
  Prefs::SetInt("cross_promo_game", c.stored);
  GameObject* root = engine_.CreateObject("CrossPromo");
  root->SetActive(false);
  auto* promo = root->AddComponent<CrossPromo>();
  promo->skipGameID = c.skip;
  // The store id carries the index, so the link tells which entry was chosen.
  for (int i = 0; i < c.games; ++i) promo->games.push_back(GamesEntry{true, Cat("game", i), "", Cat("org.maker.g", i), "", Color::White()});
  root->SetActive(true);
  EXPECT_EQ(promo->link, Cat("org.maker.g", c.shown));
  EXPECT_EQ(Prefs::GetInt("cross_promo_game"), c.storedAfter);
}

// Traced: stored 3 is skipped, wraps to 0 and stores 1. Stored -2 is read as 0, which is the
// skipped place, so 1 is shown and 2 stored. Stored 9 lies past the end and is read as 0.
INSTANTIATE_TEST_SUITE_P(Positions, LocalTableTest,
                         ::testing::Values(LocalCase{"skip_wraps_round", 4, 3, 3, 0, 1},
                                           LocalCase{"first_start", 4, 3, 0, 0, 1},
                                           LocalCase{"skip_in_the_middle", 4, 1, 1, 2, 3},
                                           LocalCase{"last_wraps_to_zero", 4, 1, 3, 3, 0},
                                           LocalCase{"stored_past_the_end", 4, 3, 9, 0, 1},
                                           LocalCase{"stored_negative", 4, 0, -2, 1, 2}),
                         [](const ::testing::TestParamInfo<LocalCase>& i) { return std::string(i.param.name); });

TEST_F(CrossPromoTest, LocalTableInTimeModeAdvancesOncePerDelay) {
  const DateTime t0 = DateTime::FromLocal(2026, 5, 1, 12, 0, 0);
  DateTime::FakeNowForTesting(t0);
  GameObject* root = engine_.CreateObject("CrossPromo");
  root->SetActive(false);
  auto* promo = root->AddComponent<CrossPromo>();
  promo->typeOfAds = CrossPromoType::time;
  promo->adsDelay = 30;
  promo->currentGameName = "heartstrings";
  for (int i = 0; i < 3; ++i) promo->games.push_back(GamesEntry{true, Cat("game", i), "", Cat("org.maker.g", i), "", Color::White()});
  root->SetActive(true);
  EXPECT_EQ(promo->link, "org.maker.g0");
  // Both moments lie inside the 30 seconds, so showing the table again must not move it on.
  for (double at : {10.0, 29.0}) {
    DateTime::FakeNowForTesting(t0.AddSeconds(at));
    root->SetActive(false);
    // Activation alone picks the game, so no frames are needed between the two calls.
    root->SetActive(true);
    EXPECT_EQ(promo->link, "org.maker.g0") << at << " s";
  }
  DateTime::FakeNowForTesting(t0.AddSeconds(31));
  root->SetActive(false);
  root->SetActive(true);
  // Unlike the fetched icon, the table shows the old game once more after the delay and advances
  // afterwards, so g1 appears with the following showing.
  EXPECT_EQ(promo->link, "org.maker.g0") << "the delay has passed: this showing moves the table on";
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_EQ(promo->link, "org.maker.g1");
  EXPECT_EQ(promo->StoreLink(), std::string(kStorePrefix) +
                                    "org.maker.g1&referrer=utm_source%3Dcross_promo%26utm_medium%3Dclick"
                                    "%26utm_campaign%3Dheartstrings%26utm_campaign%3Dwin_menu");
}

// --- the boot-up picture -----------------------------------------------------------------------

class BootUpTest : public CrossPromoTest {
 protected:
  struct BootUp {
    GameObject* root = nullptr;
    GameObject* panel = nullptr;
    Image* picture = nullptr;
    CrossPromo_BootUp* widget = nullptr;
  };
  /// One start of the game: a fresh widget, as the main menu creates it.
  BootUp Start() {
    BootUp b;
    b.root = engine_.CreateObject("BootUpPromo");
    b.root->SetActive(false);
    b.panel = engine_.CreateObject("Panel");
    b.panel->SetParent(b.root, false);
    b.panel->SetActive(false);
    b.picture = b.panel->AddComponent<Image>();
    b.widget = b.root->AddComponent<CrossPromo_BootUp>();
    b.widget->verbose = true;
    // Selects the tall picture of each game, which the height check relies on.
    b.widget->orientation = PromoOrientation::Portrait;
    b.widget->crossPromo = b.panel;
    b.widget->icon = b.picture;
    b.widget->game_id = "heartstrings";
    b.root->SetActive(true);
    engine_.RunFrames(1);
    // One opening is enough here: the widget is expected to wait for the document itself, while
    // the icon needs a second opening.
    Settle();
    return b;
  }
  // Leaves no old widget behind for the next start; the preferences remain, so the start counter
  // goes on.
  void End(BootUp& b) {
    engine_.Destroy(b.root);
    engine_.RunFrames(1);
  }
};

TEST_F(BootUpTest, ShowsFromTheThirdStartOnAndRotates) {
  UseDocument("good");
  struct StartCase {
    bool shown;
    const char* game;
    int counter;
    int position;
    int pictureHeight;
  };
  // The start counter stops at 2, and from then on the picture shows. Position 0 is read as 1,
  // giving jellyjump and storing 2. That place is the running game, so the next start takes 3,
  // ropehop, and stores 4, which lies past the end and wraps back to 1.
  const StartCase starts[] = {{false, "", 1, 0, 0},
                              {false, "", 2, 0, 0},
                              {true, "jellyjump", 2, 2, 10},  // position 1 would be the running game
                              {true, "ropehop", 2, 4, 11},
                              {true, "jellyjump", 2, 2, 10}};  // wrapped round, skipping the running game
  int n = 0;
  for (const StartCase& s : starts) {
    SCOPED_TRACE(Cat("start ", ++n));
    BootUp b = Start();
    EXPECT_EQ(b.panel->activeSelf(), s.shown);
    EXPECT_EQ(Prefs::GetInt("bootup_promo"), s.counter);
    EXPECT_EQ(Prefs::GetInt("big_promo_game_count"), s.position);
    if (s.shown) {
      EXPECT_EQ(b.widget->promotedGame(), s.game);
      const DecodedPicture* p = RuntimeArt::Find(b.picture->sprite);
      ASSERT_NE(p, nullptr);
      // Both games have a square picture of another height, 8 for jellyjump and 10 for ropehop, so
      // a wrong choice would be noticed.
      EXPECT_EQ(p->height, s.pictureHeight) << "the portrait picture";
    }
    End(b);
  }
  // Each list has its own position; mode 1 must not touch that of the other list.
  EXPECT_EQ(Prefs::GetInt("main_promo_game_count"), 0);
  EXPECT_EQ(Promo("shown").size(), 3u);
}

TEST_F(BootUpTest, MakerWideListInModeTwo) {
  UseDocument("maker");
  // Two earlier starts are already counted, so the first Start() may show the picture.
  Prefs::SetInt("bootup_promo", 2);
  Prefs::SetInt("main_promo_game_count", 2);  // the running game's place
  BootUp b = Start();
  ASSERT_TRUE(b.panel->activeSelf());
  EXPECT_EQ(b.widget->promotedGame(), "ropehop");
  // Place 2 was skipped, 3 was shown and 4 is stored.
  EXPECT_EQ(Prefs::GetInt("main_promo_game_count"), 4);
  EXPECT_EQ(Prefs::GetInt("big_promo_game_count"), 0);
  b.widget->BT_Click();
  const auto urls = capture.recorder().OfKind("url");
  ASSERT_EQ(urls.size(), 1u);
  // Built like the icon's link, but the source and the last campaign name the boot-up picture.
  EXPECT_EQ(urls[0]["url"], std::string(kStorePrefix) +
                                "org.maker.ropehop&referrer=utm_source%3Dbootup%26utm_medium%3Dclick"
                                "%26utm_campaign%3Dheartstrings%26utm_campaign%3Dbootup");
}

TEST_F(BootUpTest, CloseHidesItForTheRun) {
  UseDocument("good");
  Prefs::SetInt("bootup_promo", 3);
  BootUp b = Start();
  ASSERT_TRUE(b.panel->activeSelf());
  b.widget->BT_Close(".");
  engine_.RunFrames(3);
  // Closing switches off the whole widget, not just its panel, so nothing is left running that
  // could show it again.
  EXPECT_FALSE(b.root->activeSelf());
  EXPECT_FALSE(b.root->activeInHierarchy());
}

TEST_F(BootUpTest, NoAddressFetchesNothing) {
  Settings::Merge({{"cross_promo", {{"url", ""}}}});
  // More starts than needed, so only the missing address can keep the picture away.
  Prefs::SetInt("bootup_promo", 5);
  BootUp b = Start();
  EXPECT_FALSE(b.panel->activeSelf());
  EXPECT_EQ(services_->http().pending(), 0);
  // Without a document nothing is picked, so the position must not move either.
  EXPECT_EQ(Prefs::GetInt("big_promo_game_count"), 0);
}

// --- the checks on what the document may put into links and requests ---------------------------

TEST(PromoChecks, StoreIdsAndPictureAddresses) {
  struct IdCase {
    const char* id;
    bool ok;
  };
  // The refused ids hold characters that could change the link they are put into: "a&referrer=x"
  // would add a second parameter, and a slash or a scheme would lead elsewhere.
  for (const IdCase& c : {IdCase{"org.maker.jellyjump", true}, IdCase{"com.a_b.C9", true}, IdCase{"", false},
                          IdCase{".hidden", false}, IdCase{"market://details?id=x", false}, IdCase{"a b", false},
                          IdCase{"a&referrer=x", false}, IdCase{"a/../b", false}, IdCase{"ümlaut", false}}) {
    EXPECT_EQ(IsStoreId(c.id), c.ok) << c.id;
  }
  // Each character is allowed here, so only the length of 201 can be the reason for refusing it.
  EXPECT_FALSE(IsStoreId(std::string(201, 'a')));

  const std::string local = "http://127.0.0.1:8080/.json";
  const std::string remote = "https://db.example.com/.json";
  struct UrlCase {
    const char* url;
    // A reference, which works because both addresses are declared before the loop and outlive it.
    const std::string& document;
    bool ok;
  };
  // A picture over https is accepted from any host. Plain http passes only if the picture and the
  // document are both on the loopback address, so the same picture is refused for the remote
  // document. The host must be compared whole, as 127.0.0.1.example.com merely begins like the
  // loopback address.
  for (const UrlCase& c : {UrlCase{"https://cdn.example.com/a.png", remote, true},
                           UrlCase{"http://cdn.example.com/a.png", remote, false},
                           UrlCase{"http://127.0.0.1:8080/a.png", remote, false},
                           UrlCase{"http://127.0.0.1:8080/a.png", local, true},
                           UrlCase{"http://cdn.example.com/a.png", local, false},
                           UrlCase{"http://127.0.0.1.example.com/a.png", local, false},
                           UrlCase{"https://cdn.example.com/a b.png", remote, false},
                           UrlCase{"file:///etc/passwd", remote, false},
                           UrlCase{"javascript:alert(1)", remote, false}}) {
    EXPECT_EQ(IsPromoPictureUrl(c.url, c.document), c.ok) << c.url << " from " << c.document;
  }
}

TEST(PromoChecks, FrameColoursAndTexts) {
  EXPECT_EQ(ParseFrameColor("ff5a7a"), Color::Parse("#ff5a7a"));
  // The short form doubles each digit, so f00 stands for ff0000.
  EXPECT_EQ(ParseFrameColor("f00"), Color::Parse("#ff0000"));
  EXPECT_EQ(ParseFrameColor("ff5a7a80"), Color::Parse("#ff5a7a80"));
  // The document writes colours without a leading sign, so one that has it is refused, and so is a
  // length of five digits.
  for (const char* bad : {"", "#ff5a7a", "ff5a7", "red", "gg0000"}) EXPECT_FALSE(ParseFrameColor(bad)) << bad;

  // Only texts and whole numbers count as text: 2.0 becomes "2", while 2.5, true, null and an
  // object give nothing.
  const json values = {{"s", "1"}, {"i", 1}, {"f", 2.0}, {"h", 2.5}, {"b", true}, {"n", nullptr}, {"o", json::object()}};
  EXPECT_EQ(PromoText(PromoPath(values, {"s"})), "1");
  EXPECT_EQ(PromoText(PromoPath(values, {"i"})), "1");
  EXPECT_EQ(PromoText(PromoPath(values, {"f"})), "2");
  // A missing key runs through both calls without a check in between, as PromoText gives no text
  // when the path found nothing.
  for (const char* k : {"h", "b", "n", "o", "missing"}) EXPECT_FALSE(PromoText(PromoPath(values, {k}))) << k;
  EXPECT_EQ(PromoPath(values, {"s", "deeper"}), nullptr) << "a text is not an object";
}

}  // namespace
}  // namespace hs::test
