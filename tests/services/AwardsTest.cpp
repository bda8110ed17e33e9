// The award table on its own: step counters in the preference store, opening at the step count,
// the pop-up queue, what a report of an unknown or open award leaves alone, and platform mode
// against a scripted game service. Each Boot() is a fresh start of the game over the same save.
#include "platform/engine/Systems.h"
#include "platform/engine/Time.h"
#include "platform/services/GameService.h"
#include "services/AwardGUI.h"
#include "services/SocialManager.h"
#include "tests/services/ServicesFixture.h"

#include <gmock/gmock.h>

namespace hs::test {
namespace {

using ::testing::ElementsAre;

/// A platform game service the test signs in or not; records what it was asked.
class ScriptedGameService final : public GameService {
 public:
  // The script's wish for the next sign-in. `signedIn` is the resulting state and follows it only
  // once Authenticate is called.
  bool signInSucceeds = false;
  bool signedIn = false;
  std::vector<PlatformAchievement> stored;
  std::vector<std::pair<std::string, double>> progress;
  std::vector<std::pair<std::string, long long>> scores;
  int loads = 0;

  std::string backendName() const override { return "scripted"; }
  void Authenticate(std::function<void(bool)> done) override {
    // Set before the callback runs, so a callback that asks IsAuthenticated already gets the new
    // answer.
    signedIn = signInSucceeds;
    if (done) done(signedIn);
  }
  bool IsAuthenticated() const override { return signedIn; }
  void LoadAchievements(std::function<void(std::vector<PlatformAchievement>)> done) override {
    ++loads;
    if (done) done(stored);
  }
  void ReportProgress(const std::string& id, double percent) override { progress.emplace_back(id, percent); }
  void ReportScore(long long score, const std::string& board, std::function<void(bool)> done) override {
    // Stored with the board first, the reverse of the parameter order; expected pairs must be
    // written the same way.
    scores.emplace_back(board, score);
    if (done) done(signedIn);
  }
  void ShowAchievements() override {}
  void ShowLeaderboard() override {}
};

// Texts are derived from the name, so "Triple" shows as "Triple award". Without a platform id the
// entry has an empty one, as "Other" does in the table below.
AchievementEntry Entry(const std::string& name, int steps, const std::string& platformId = {}) {
  AchievementEntry e;
  e.Name = name;
  e.localName = name + " award";
  e.localDescription = "about " + name;
  e.localImage = "ui/award_badge.svg";
  e.ID_android = platformId;
  e.countOfSteps = steps;
  return e;
}

class AwardTableTest : public ::testing::Test {
 protected:
  /// A fresh start: the pop-up from the game's prefab and a manager with the test's table.
  void Boot(bool local = true, ScriptedGameService* keep = nullptr) {
    // The manager belongs to the old engine, so the pointer is cleared before that engine goes.
    social = nullptr;
    // Destroyed first on purpose of order: assigning the new engine directly would construct it
    // while the old one still lives.
    engine_.reset();
    engine_ = std::make_unique<Engine>(ServicesFixture::Config());
    SystemFactories::CreateAll(*engine_);
    if (keep) {
      // The engine takes ownership of its service, so the caller's script is copied. Assertions
      // must read `game`; the counters in the original script do not move.
      auto service = std::make_unique<ScriptedGameService>(*keep);
      game = service.get();
      engine_->GetSystem<PlatformServices>()->SetGameService(std::move(service));
    }
    ASSERT_NE(engine_->InstantiatePrefab("AwardPopup", Vec2{}), nullptr);
    GameObject* o = engine_->CreateObject("SocialManager");
    // Stays off until the flags and the table are set, so the manager never wakes with an empty
    // table.
    o->SetActive(false);
    social = o->AddComponent<SocialManager>();
    social->isLocal = local;
    social->verbose = true;
    // The order matters, as lookups by number count through it from 1 to 4. Two entries share the
    // name "Single" but not the id, and "Other" has no id.
    social->achievements = {Entry("Triple", 3, "id.triple"), Entry("Single", 1, "id.single"),
                            Entry("Other", 1), Entry("Single", 1, "id.single.last")};
    o->SetActive(true);
    engine_->RunFrames(2);
  }

  // Returns copies, so a list taken here stays valid after the recorder is cleared.
  std::vector<nlohmann::json> Events(const std::string& kind) {
    std::vector<nlohmann::json> out;
    for (const auto& e : capture.recorder().events()) {
      if (e["kind"] == kind) out.push_back(e);
    }
    return out;
  }

  // The preferences and the recorder are declared before the engine, so they outlive it. They also
  // stay the same across several Boot() calls, which is what lets counters survive a restart.
  ScopedPrefs prefs;
  FlowCapture capture;
  std::unique_ptr<Engine> engine_;
  SocialManager* social = nullptr;
  // Set only by a Boot() that was given a script; the engine's PlatformServices owns the object.
  ScriptedGameService* game = nullptr;
};

TEST_F(AwardTableTest, AThreeStepAwardOpensOnItsThirdReportAndItsCountSurvivesRestarts) {
  Boot();
  social->ReportAchievemnt("Triple");
  social->ReportAchievemnt("Triple");
  EXPECT_FALSE(social->getAchievementByName("Triple")->isOpen);
  // The counter is stored under the award's own name.
  EXPECT_EQ(Prefs::GetInt("Triple"), 2);
  engine_->RunFrames(2);
  EXPECT_TRUE(Events("award_popup").empty());

  Boot();
  EXPECT_FALSE(social->getAchievementByName("Triple")->isOpen) << "two of three steps after a restart";
  social->ReportAchievemnt("Triple");
  engine_->RunFrames(2);
  EXPECT_TRUE(social->getAchievementByName("Triple")->isOpen);
  EXPECT_EQ(Prefs::GetInt("newItem"), 1);
  std::vector<std::pair<int, bool>> steps;
  // The recorder spans both starts: steps 1 and 2 come from the first, step 3 from the second.
  for (const auto& e : Events("award")) steps.emplace_back(e["steps"].get<int>(), e["opened"].get<bool>());
  EXPECT_THAT(steps, ElementsAre(std::pair{1, false}, std::pair{2, false}, std::pair{3, true}));
  ASSERT_EQ(Events("award_popup").size(), 1u);
  EXPECT_EQ(Events("award_popup")[0]["text"], "Triple award") << "fixed texts while localisation is off";
  EXPECT_EQ(Events("award_popup")[0]["title"], "You've got award!");

  // The store now holds 3 of 3, so the award must be open before any report is made.
  Boot();
  EXPECT_TRUE(social->getAchievementByName("Triple")->isOpen) << "opened from its counter at start";
  // Drops the events of the earlier starts, so the checks for emptiness below concern only the
  // next report.
  capture.recorder().Clear();
  social->ReportAchievemnt("Triple");
  engine_->RunFrames(2);
  EXPECT_EQ(Prefs::GetInt("Triple"), 3) << "an open award is never counted again";
  EXPECT_TRUE(Events("award").empty());
  EXPECT_TRUE(Events("award_popup").empty());
}

TEST_F(AwardTableTest, AReportForANameNotInTheTableWritesNothing) {
  Boot();
  social->ReportAchievemnt("Nobody");
  social->ReportAchievemnt("");
  // Asks for the key rather than the value, because a missing counter reads as 0 just like one
  // written as 0.
  EXPECT_FALSE(prefs.store().HasKey("Nobody"));
  EXPECT_FALSE(prefs.store().HasKey(""));
  EXPECT_FALSE(prefs.store().HasKey("newItem"));
  EXPECT_TRUE(Events("award").empty());
}

TEST_F(AwardTableTest, LookupsCountFromOneAndFindTheLastOfANameAndTheFirstOfAnId) {
  Boot();
  // Valid numbers run from 1 to the size of the table, here 4; one below and one above give null.
  EXPECT_EQ(social->getAchievementByNumber(0), nullptr);
  EXPECT_EQ(social->getAchievementByNumber(5), nullptr);
  EXPECT_EQ(social->getAchievementByNumber(1)->Name, "Triple");
  EXPECT_EQ(social->getAchievementByNumber(4)->ID_android, "id.single.last");
  // Duplicates resolve differently: a name finds the last match, entry 4, while an id finds the
  // first.
  EXPECT_EQ(social->getAchievementByName("Single")->ID_android, "id.single.last");
  EXPECT_EQ(social->getAchievementByName("Nobody"), nullptr);
  EXPECT_EQ(social->getAchievementData("id.single"), social->getAchievementByNumber(2));
  EXPECT_EQ(social->getAchievementData(""), social->getAchievementByNumber(3)) << "the first entry without an id";
}

// Both entries named "Single" open on one report; with "Other" that is three pop-ups, which
// must come one after another, each after the one before has gone, checking once a second.
TEST_F(AwardTableTest, AwardsOpenedTogetherQueueBehindThePopUpOnScreen) {
  // The second pass sets the time scale to zero, so the pop-ups must run on unscaled time to pass.
  for (const bool frozen : {false, true}) {
    SCOPED_TRACE(frozen ? "game frozen" : "game running");
    // Wiped before Boot(), since the manager reads its counters at start. Awards left open by the
    // first pass would not pop up again.
    prefs.store().DeleteAll();
    Boot();
    if (frozen) Time::SetTimeScale(0.0f);
    social->ReportAchievemnt("Single");
    social->ReportAchievemnt("Other");
    AwardGUI& gui = *AwardGUI::instance;
    engine_->RunFrames(2);
    ASSERT_EQ(Events("award_popup").size(), 1u);
    EXPECT_TRUE(gui.Showing());
    engine_->RunSeconds(2.5);
    EXPECT_EQ(Events("award_popup").size(), 1u) << "the first is still being read";
    // About 9 seconds in total. With gaps of at most 250 frames the third pop-up starts by frame
    // 500, inside the 540 frames run by then.
    engine_->RunSeconds(6.5);
    const auto shown = Events("award_popup");
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2]["text"], "Other award");
    for (size_t i = 1; i < shown.size(); ++i) {
      // Measured at 60 frames a second: 180 frames are the three seconds on screen, and the extra
      // 70 cover the once-a-second check plus ten frames of slack.
      const long gap = shown[i]["frame"].get<long>() - shown[i - 1]["frame"].get<long>();
      EXPECT_GE(gap, 180) << "each pop-up stays three seconds";
      EXPECT_LE(gap, 180 + 70) << "the waiting one follows within a second";
    }
    engine_->RunSeconds(4.0);
    EXPECT_FALSE(gui.Showing());
    EXPECT_FALSE(gui.award->activeSelf());
    // The time scale is static and would carry over into the next pass or test.
    Time::SetTimeScale(1.0f);
    capture.recorder().Clear();
  }
}

TEST_F(AwardTableTest, PlatformSignInFailsOnThisDesktopAndTheGameStaysAsItWas) {
  // The remembered sign-in state. It is set before Boot(), because the manager decides at start
  // whether to sign in by itself.
  Prefs::SetInt("GameCenter", 0);
  Boot(false);
  EXPECT_TRUE(capture.Lines("Trying to autentificate").empty()) << "never signed in: waits for a button";
  social->BT_Authenticate();
  engine_->RunSeconds(0.2);
  EXPECT_THAT(capture.Lines("OnProcessAuthentication"), ElementsAre("OnProcessAuthentication: False"));
  EXPECT_EQ(Prefs::GetInt("GameCenter"), 0);
  social->ReportAchievemnt("Single");
  EXPECT_FALSE(prefs.store().HasKey("Single")) << "platform mode keeps no local counters";
  social->ReportScore(10, "board");
  EXPECT_THAT(capture.Lines("Score "), ElementsAre("Score 10 report failed"));
  EXPECT_FALSE(capture.Lines("GAMESERVICE").empty()) << "the null service says why";
}

TEST_F(AwardTableTest, APlayerSignedInBeforeIsSignedInAgainAndTheAchievementsLoadOnce) {
  Prefs::SetInt("GameCenter", 1);
  ScriptedGameService script;
  script.signInSucceeds = true;
  // The service knows just one of the table's ids, so the other two must be filled in from the
  // table.
  script.stored = {{"id.triple", true, 100.0}};
  Boot(false, &script);
  // The frames run by Boot() are too few for the load; it comes within the next 0.3 seconds.
  EXPECT_EQ(game->loads, 0);
  engine_->RunSeconds(0.3);
  EXPECT_EQ(game->loads, 1);
  engine_->RunSeconds(0.3);
  EXPECT_EQ(game->loads, 1) << "once per run";
  EXPECT_THAT(capture.Lines("Got "), ElementsAre("Got 1 achievements"));
  EXPECT_THAT(capture.Lines("1 ID:"), ElementsAre("1 ID: id.triple Completed: True Percent: 100"));
  EXPECT_TRUE(social->_achievementDict.at("id.triple").completed);
  EXPECT_FALSE(social->_achievementDict.at("id.single").completed) << "the table's other ids are added";
  // Triple and the two entries named Single have ids, which makes three; "Other" has none and adds
  // nothing.
  EXPECT_EQ(social->_achievementDict.size(), 3u);
  social->ReportAchievemnt("Single");
  // One report sends one progress entry under the first Single's id, although getAchievementByName
  // finds the last.
  EXPECT_THAT(game->progress, ElementsAre(std::pair<std::string, double>{"id.single", 100.0}));
  social->bestScore_android = "board.best";
  // An empty board name falls back to bestScore_android; a given one is used as it stands.
  social->ReportScore(42, "");
  social->ReportScore(7, "board.other");
  EXPECT_THAT(game->scores, ElementsAre(std::pair<std::string, long long>{"board.best", 42},
                                        std::pair<std::string, long long>{"board.other", 7}));
  EXPECT_THAT(capture.Lines("Score "), ElementsAre("Score 42 report successful", "Score 7 report successful"));
}

}  // namespace
}  // namespace hs::test
