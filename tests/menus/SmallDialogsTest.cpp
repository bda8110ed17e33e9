// The settings screen and the small dialogs on the real main scene: consent, the rate dialog's
// timer (on a faked clock) and its visit to the store, the credits' hidden door to the debug
// menu, stepping through every language, the sound switch, and Esc.
#include "audio/SoundManager.h"
#include "core/Progress.h"
#include "localisation/LocalisationManager.h"
#include "localisation/LocalisedText.h"
#include "menus/CreditsMenu.h"
#include "menus/DialogHost.h"
#include "menus/RateMenu.h"
#include "platform/engine/Freeze.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "platform/os/DateTime.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/Text.h"
#include "tests/menus/DialogGame.h"

#include <cmath>
#include <ostream>

namespace hs::test {
namespace {

/// Runs the closing animation of a dialog to its end.
constexpr double kCloseSeconds = 0.4;

TEST_F(DialogsTest, ConsentShowsOnTheFirstMainMenuUntilAccepted) {
  Prefs::SetInt("bootup_promo", 4);
  game.StartUp();
  Menu& gdpr = *game.menus().gdprMenu;
  ASSERT_TRUE(gdpr.onScene);
  // The consent dialog set the start counter back to 0, and this start then counted as the first.
  EXPECT_EQ(Prefs::GetInt("bootup_promo"), 1);
  EXPECT_FALSE(game.ads().userConsent);

  ASSERT_TRUE(game.Click("Canvas/GDPRMenu/Panel/OK"));
  game.Click("Canvas/GDPRMenu/Panel/OK");  // a fast second press while it leaves
  EXPECT_EQ(Prefs::GetInt("gdpr"), 1);
  EXPECT_TRUE(game.ads().userConsent);
  // Comparing the whole list checks two things at once: the closing sound played on the channel
  // "Second", and it played once. A second press that counted would add another entry.
  std::vector<std::string> moveOut;
  for (const auto& e : capture.recorder().OfKind("sound")) {
    if (e["clip"] == "MoveOut") moveOut.push_back(e["channel"]);
  }
  EXPECT_EQ(moveOut, std::vector<std::string>{"Second"});
  game.Run(kCloseSeconds);
  EXPECT_FALSE(gdpr.onScene);

  // A value that neither a reset nor a counted start would leave behind, so finding 3 again shows
  // that reopening the main menu did not touch the counter.
  Prefs::SetInt("bootup_promo", 3);
  game.menus().mainMenu->Hide();
  game.menus().mainMenu->Show();
  game.Run(0.3);
  EXPECT_FALSE(gdpr.onScene);
  EXPECT_EQ(Prefs::GetInt("bootup_promo"), 3) << "only a shown dialog resets the promotion counter";
}

// Two clocks run apart here. At and LevelStartsAt move the faked date, on which the wait for the
// dialog depends, while game.Run moves the engine's frames and with them the closing animation.
// Running frames therefore never makes the dialog due.
class RateTest : public DialogsTest {
 protected:
  void SetUp() override {
    // The date is faked before the game starts, so that a moment stored during the start already
    // lies on the test's clock.
    DateTime::FakeNowForTesting(start_);
    game.StartUpWithoutConsentDialog();
    rate_ = dynamic_cast<RateMenu*>(game.menus().rateMenu.get());
    // A fatal failure in SetUp keeps the test body from running, so the tests can use rate_
    // without checking it again.
    ASSERT_NE(rate_, nullptr);
    // A run starts over; the main menu's own controller may have asked already.
    rate_->timerWorks = false;
    rate_->countOfShows = 1;
  }
  // The faked date is static and would otherwise carry over into later tests in the same process.
  void TearDown() override { DateTime::FakeNowForTesting(std::nullopt); }
  // Seconds count from start_, not from the last faked moment, so calls do not add up.
  void At(double seconds) { DateTime::FakeNowForTesting(start_.AddSeconds(seconds)); }
  // Loads no level, but makes the call that asks whether the dialog is due. With timerWorks false,
  // the first call only starts the wait; a later one shows the dialog once startTime is reached.
  void LevelStartsAt(double minutes) {
    At(minutes * 60.0);
    rate_->ShowAuto();
  }

  DateTime start_ = DateTime::FromLocal(2026, 3, 14, 12, 0, 0);
  RateMenu* rate_ = nullptr;
};

// The waits grow by three minutes: 3, then 6, then 9. A new wait counts from the moment the dialog
// was shown, not from when it was due: shown at minute 4, it is next due at 4 + 6 = 10, and after
// that at 10 + 9 = 19.
TEST_F(RateTest, TheDialogComesWhenDueAndEachWaitIsLonger) {
  LevelStartsAt(0);
  for (double m : {1.0, 2.0}) {
    LevelStartsAt(m);
    EXPECT_FALSE(rate_->onScene) << m << " minutes";
  }
  LevelStartsAt(4);
  EXPECT_TRUE(rate_->onScene);
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the game waits while the dialog asks";
  EXPECT_DOUBLE_EQ(rate_->startTime.SecondsSince(start_), (4 + 6) * 60.0);

  rate_->BT_Close();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  game.Run(kCloseSeconds);
  EXPECT_FALSE(rate_->onScene);
  // Just before and exactly at the due moment: minute 10 itself already counts as due.
  LevelStartsAt(9.9);
  EXPECT_FALSE(rate_->onScene);
  LevelStartsAt(10);
  EXPECT_TRUE(rate_->onScene);
  EXPECT_DOUBLE_EQ(rate_->startTime.SecondsSince(start_), (10 + 9) * 60.0);
}

TEST_F(RateTest, ClosingLetsTimeRunOnlyWhenNothingElseHoldsIt) {
  GameFreeze& freeze = game.engine().freeze();
  LevelStartsAt(0);
  LevelStartsAt(3);
  ASSERT_TRUE(rate_->onScene);
  EXPECT_TRUE(freeze.holds(FreezeReason::RateDialog));
  // A second reason now holds the game, so closing the dialog gives up its own hold but must leave
  // time at 0 until the video's hold is released too.
  freeze.Hold(FreezeReason::RewardedVideo);
  ASSERT_TRUE(game.Click("Canvas/RateMenu/Panel/Later"));
  EXPECT_FALSE(freeze.holds(FreezeReason::RateDialog));
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the video still holds the game";
  game.Run(kCloseSeconds);
  EXPECT_FALSE(rate_->onScene) << "the dialog closes on real time";
  freeze.Release(FreezeReason::RewardedVideo);
  EXPECT_EQ(Time::timeScale(), GameManager::instance->normalTimeScale());
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(RateTest, AWaitThatIsNoPositiveNumberFallsBackToThreeMinutes) {
  // NaN needs a case of its own because every ordered comparison with it is false: a plain test
  // for "0 or less" would let it through.
  for (double minutes : {0.0, -5.0, std::nan("")}) {
    rate_->minutesBeforeAutoShow = minutes;
    // Starts a new wait for each value; otherwise the moment set by the previous round would stay
    // and could hide a wrong result.
    rate_->timerWorks = false;
    rate_->countOfShows = 1;
    LevelStartsAt(0);
    EXPECT_FALSE(rate_->onScene) << minutes;
    EXPECT_DOUBLE_EQ(rate_->startTime.SecondsSince(start_), 3 * 60.0) << minutes;
  }
  // One log line for each of the three bad values.
  EXPECT_EQ(capture.Lines("RATE:").size(), 3u);
}

TEST_F(RateTest, AStoredMomentThatIsNoDateNeverCountsAsRated) {
  LevelStartsAt(0);
  LevelStartsAt(3);
  ASSERT_TRUE(game.Click("Canvas/RateMenu/Panel/OK"));
  game.engine().SetApplicationPaused(true);
  Prefs::SetString("rateTime", "the day after tomorrow");
  // 65 seconds away is the stay that counts as rated in the Visits cases below, so only the
  // unreadable moment can explain the result here.
  At(3 * 60.0 + 65.0);
  game.engine().SetApplicationPaused(false);
  EXPECT_FALSE(Progress::Rated());
}

struct StoreVisit {
  double secondsAway;
  bool rated;
};
// GoogleTest finds PrintTo by argument lookup, so it has to stay in the namespace of its type;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const StoreVisit& v, std::ostream* os) { *os << v.secondsAway << " s in the store"; }

class RateVisitTest : public RateTest, public ::testing::WithParamInterface<StoreVisit> {};

TEST_P(RateVisitTest, OkSendsThePlayerToTheStoreAndALongVisitCountsAsRated) {
  LevelStartsAt(0);
  LevelStartsAt(3);
  ASSERT_TRUE(rate_->onScene);
  ASSERT_TRUE(game.Click("Canvas/RateMenu/Panel/OK"));
  // The result of this click is left unchecked, since the leaving dialog may or may not take it.
  // What matters is the single url event below.
  game.Click("Canvas/RateMenu/Panel/OK");  // a fast second press opens nothing more
  const auto urls = capture.recorder().OfKind("url");
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0]["url"], "https://play.google.com/store/apps/details?id=org.heartstrings.game");
  EXPECT_EQ(Time::timeScale(), 1.0f);
  game.Run(kCloseSeconds);
  EXPECT_FALSE(rate_->onScene) << "the dialog is hidden before the player is away";

  // Pausing stores the moment the player left, and resuming compares it with the date then, so the
  // faked clock has to move between the two calls.
  game.engine().SetApplicationPaused(true);
  EXPECT_FALSE(Prefs::GetString("rateTime").empty());
  At(3 * 60.0 + GetParam().secondsAway);
  game.engine().SetApplicationPaused(false);
  EXPECT_EQ(Progress::Rated(), GetParam().rated);
  // The mark of a store visit is used up on return, so that the next pause is not taken for
  // another visit.
  EXPECT_FALSE(rate_->goToRateIt);

  // A pause without a store visit forgets the moment.
  game.engine().SetApplicationPaused(true);
  EXPECT_EQ(Prefs::GetString("rateTime"), "");
  game.engine().SetApplicationPaused(false);

  // The dialog was shown at minute 3, so the next one is due at 3 + 6 = 9. At minute 60 it is long
  // overdue, and only a rating can keep it away.
  LevelStartsAt(60);
  EXPECT_EQ(rate_->onScene, !GetParam().rated);
}

// The cases lie well to either side of the limit and do not fix its exact value. The names become
// part of the test names, where only letters, digits and underscores belong.
INSTANTIATE_TEST_SUITE_P(Visits, RateVisitTest, ::testing::Values(StoreVisit{65, true}, StoreVisit{5, false}),
                         [](const auto& param) { return param.param.rated ? std::string("Long") : std::string("Short"); });

struct TapCase {
  int offset;  ///< taps relative to the debug tap count
  bool debug;
};
// Writes the sign for zero and above too: "count -1", "count +0", "count +1".
void PrintTo(const TapCase& c, std::ostream* os) { *os << "count " << (c.offset >= 0 ? "+" : "") << c.offset; }

class CreditsTapTest : public DialogsTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(CreditsTapTest, OnlyTheExactCountOpensTheDebugMenu) {
  game.StartUpWithoutConsentDialog();
  game.menus().settingsMenu->Show();
  ASSERT_TRUE(game.Click("Canvas/SettingsMenu/Panel/Credits"));
  auto* credits = dynamic_cast<CreditsMenu*>(game.menus().creditsMenu.get());
  ASSERT_TRUE(credits && credits->onScene);
  EXPECT_FALSE(game.menus().settingsMenu->onScene);
  // With a count of 7 the three cases tap 6, 7 and 8 times.
  const int taps = CreditsMenu::DebugTapCount() + GetParam().offset;
  for (int i = 0; i < taps; ++i) ASSERT_TRUE(game.Click("Canvas/CreditsMenu/Panel/Logo"));
  EXPECT_EQ(credits->trick, taps);
  // The taps are judged on leaving, not while tapping. That is why one tap too many can still
  // spoil the count and lead back to settings.
  ASSERT_TRUE(game.Click("Canvas/CreditsMenu/Panel/Back"));
  game.Run(kCloseSeconds);
  EXPECT_FALSE(credits->onScene);
  EXPECT_EQ(game.menus().debugMenu->onScene, GetParam().debug);
  EXPECT_EQ(game.menus().settingsMenu->onScene, !GetParam().debug) << "leaving the credits goes back to settings";

  credits->Show();
  EXPECT_EQ(credits->trick, 0) << "a new visit counts from 0";
  GameObject* name = game.engine().Find("Canvas/CreditsMenu/Panel/Name1");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->GetComponent<Text>()->text, Settings::Get("credits/makers")[0]["name"].get<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Taps, CreditsTapTest,
                         ::testing::Values(TapCase{-1, false}, TapCase{0, true}, TapCase{1, false}),
                         [](const auto& param) { return std::to_string(param.index); });

TEST(CreditsSettings, TheDebugTapCountIsOneDigit) {
  FlowCapture capture;
  struct Case {
    nlohmann::json value;
    int expected;
  };
  // The settings are shared by the whole process, so the shipped value is put back at the end. The
  // loop uses EXPECT rather than ASSERT so that a failure still reaches that line.
  const nlohmann::json saved = Settings::Get("credits/debugTaps");
  // Whole numbers up to 9 are taken as they are. Zero, negative and two-digit numbers, fractions
  // and text such as "5" all fall back to 7.
  for (const Case& c : {Case{3, 3}, Case{9, 9}, Case{0, 7}, Case{10, 7}, Case{2.5, 7}, Case{"5", 7}, Case{-4, 7}}) {
    Settings::Merge({{"credits", {{"debugTaps", c.value}}}});
    EXPECT_EQ(CreditsMenu::DebugTapCount(), c.expected) << c.value.dump();
  }
  Settings::Merge({{"credits", {{"debugTaps", saved}}}});
}

TEST_F(DialogsTest, LanguageSteppingWrapsThroughAllTwelveAndRelabelsEverythingOnScreen) {
  game.StartUpWithoutConsentDialog();
  ASSERT_TRUE(game.Click("Canvas/MainMenu/Settings"));
  game.Run(0.4);
  ASSERT_EQ(LocalisationManager::CodeOf(LocalisationManager::CurLang()), "EN");
  std::vector<std::string> codes;
  // Twelve steps make a full circle from EN back to EN, so the step back afterwards tests the wrap
  // in the other direction, from EN to KO.
  for (int step = 0; step < 12; ++step) {
    ASSERT_TRUE(game.Click("Canvas/SettingsMenu/Panel/NextLang"));
    codes.emplace_back(LocalisationManager::CodeOf(LocalisationManager::CurLang()));
    EXPECT_EQ(Prefs::GetString("lang"), codes.back());
    game.engine().Tick();
    // Every label the player can see, the main menu's under the dialog included.
    size_t labels = 0;
    // The expected text is looked up by the label's own key in the language just chosen, so the
    // check needs no list of translations.
    for (LocalisedText* label : game.engine().FindObjectsOfType<LocalisedText>()) {
      const auto text = LocalisationManager::GetValue(label->ID);
      ASSERT_TRUE(text.has_value()) << label->ID;
      EXPECT_EQ(label->textField->text, *text) << label->go().Path() << " in " << codes.back();
      ++labels;
    }
    // Without a lower bound the loop would also pass when it found no labels at all.
    EXPECT_GE(labels, 8u);
    EXPECT_EQ(game.engine().Find("Canvas/MainMenu/Play/Label")->GetComponent<Text>()->text,
              *LocalisationManager::GetValue("play"));
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"FR", "IT", "DE", "ES", "RU", "VI", "TR", "PT", "ZH_CN", "JA", "KO", "EN"}));
  ASSERT_TRUE(game.Click("Canvas/SettingsMenu/Panel/PrevLang"));
  EXPECT_EQ(LocalisationManager::CodeOf(LocalisationManager::CurLang()), "KO");
  GameObject* code = game.engine().Find("Canvas/SettingsMenu/Panel/LanguageCode");
  game.engine().Tick();
  EXPECT_EQ(code->GetComponent<Text>()->text, "KO");
}

TEST_F(DialogsTest, PrivacyAndTermsOpenTheirPagesThroughTheLinks) {
  game.StartUpWithoutConsentDialog();
  game.menus().settingsMenu->Show();
  ASSERT_TRUE(game.Click("Canvas/SettingsMenu/Panel/Privacy"));
  ASSERT_TRUE(game.Click("Canvas/SettingsMenu/Panel/Terms"));
  std::vector<std::string> urls;
  // The comparison covers order and number as well: one page for each press, privacy first.
  for (const auto& e : capture.recorder().OfKind("url")) urls.push_back(e["url"]);
  EXPECT_EQ(urls, (std::vector<std::string>{Settings::GetString("links/urlPrivacy"), Settings::GetString("links/urlTerms")}));
}

TEST(SoundSwitch, SilencesMusicAtOnceAndStaysOffAfterARestart) {
  ScopedPrefs prefs;
  FlowCapture capture;
  {
    // The inner block ends the first game before the second one starts, which stands for the
    // restart. The preferences are declared outside it and outlive both, so the switch can only
    // carry over through them.
    DialogGame game;
    game.StartUpWithoutConsentDialog();
    game.menus().settingsMenu->Show();
    ASSERT_FALSE(SoundManager::instance->musicMute);
    ASSERT_TRUE(game.Click("Canvas/SettingsMenu/Panel/Sound"));
    EXPECT_TRUE(SoundManager::instance->musicMute);
    EXPECT_FALSE(SoundManager::instance->sfxMute);
    // The switch shows "Effects" while the music is muted and "Music" while it plays.
    EXPECT_TRUE(game.Shown("Canvas/SettingsMenu/Panel/Sound/Effects"));
    EXPECT_FALSE(game.Shown("Canvas/SettingsMenu/Panel/Sound/Music"));
  }
  DialogGame again;
  again.StartUp();
  EXPECT_TRUE(SoundManager::instance->musicMute);
  again.menus().settingsMenu->Show();
  EXPECT_TRUE(again.Shown("Canvas/SettingsMenu/Panel/Sound/Effects"));
}

TEST_F(DialogsTest, EscClosesTheTopDialogAndAsksBeforeQuittingOnTheMainMenu) {
  game.StartUp();
  Menu& gdpr = *game.menus().gdprMenu;
  Menu& quit = *game.menus().quitMenu;
  Menu& settings = *game.menus().settingsMenu;
  ASSERT_TRUE(gdpr.onScene);
  game.Press("Escape");
  game.Run(kCloseSeconds);
  EXPECT_FALSE(gdpr.onScene) << "the consent dialog goes without consent";
  EXPECT_EQ(Prefs::GetInt("gdpr"), 0);
  EXPECT_FALSE(quit.onScene);

  game.Press("Escape");
  EXPECT_TRUE(quit.onScene);
  // Esc on the question counts as a no: it closes the dialog and does not quit. Only the Quit
  // button pressed at the end sets the engine's quit request.
  game.Press("Escape");
  game.Run(kCloseSeconds);
  EXPECT_FALSE(quit.onScene);
  EXPECT_FALSE(game.engine().quitRequested());

  settings.Show();
  game.engine().Tick();
  game.menus().creditsMenu->Show();  // on top of settings
  game.Press("Escape");
  game.Run(kCloseSeconds);
  EXPECT_FALSE(game.menus().creditsMenu->onScene);
  EXPECT_TRUE(settings.onScene) << "the credits go back to settings";
  game.Press("Escape");
  game.Run(kCloseSeconds);
  EXPECT_FALSE(settings.onScene);
  EXPECT_FALSE(quit.onScene);
  // Nothing may be left open here, or the next Esc would close that instead of asking to quit.
  EXPECT_FALSE(DialogHost::DialogOpen());

  game.Press("Escape");
  ASSERT_TRUE(quit.onScene);
  ASSERT_TRUE(game.Click("Canvas/QuitMenu/Panel/Quit"));
  EXPECT_TRUE(game.engine().quitRequested());
}

TEST_F(DialogsTest, EscInALevelNeverAsksToQuit) {
  game.StartUpWithoutConsentDialog();
  game.EnterLevel();
  game.Press("Escape");
  EXPECT_FALSE(game.menus().quitMenu->onScene);
}

TEST_F(DialogsTest, EscOverALevelClosesTheNoteFirstThenPausesWithTheSoundSwitchAtHand) {
  game.StartUpWithoutConsentDialog();
  game.EnterLevel();
  Menu& note = *game.menus().note2Menu;
  Menu& pause = *game.menus().pauseMenu;
  note.Show();
  game.Run(0.3);
  game.Press("Escape");
  // One press does one thing: the Esc that closes the note must not also open the pause menu,
  // which takes a second press.
  EXPECT_FALSE(pause.onScene) << "the note takes Esc";
  game.Run(kCloseSeconds);
  EXPECT_FALSE(note.onScene);
  game.Press("Escape");
  ASSERT_TRUE(pause.onScene);
  ASSERT_TRUE(game.Click("Canvas/PauseMenu/Sound"));
  EXPECT_TRUE(SoundManager::instance->musicMute);
  // The stored 1 stands for muted, not for music on.
  EXPECT_EQ(Prefs::GetInt("music"), 1);
  EXPECT_TRUE(game.Shown("Canvas/PauseMenu/Sound/Effects"));
}

TEST(DebugReplay, CreditsTappedTheCountThenLeftOpenStageOnesLevels) {
  ScopedPrefs prefs;
  FlowCapture capture;
  const int taps = CreditsMenu::DebugTapCount();
  DialogGame game(std::string(HS_TEST_FIXTURES) + "/menus/replays/CreditsToDebugOpenLevels.json");
  game.Run(7.0);
  // The recorded taps are fixed in the replay file, while the count comes from the settings. If
  // the two part, this line says why the debug menu stayed shut.
  ASSERT_EQ(taps, 7) << "the replay taps the logo seven times";
  EXPECT_TRUE(game.menus().debugMenu->onScene);
  EXPECT_EQ(capture.Lines("Open all levels").size(), 1u);
  // Samples from the opened range up to its last level, 98; level 99 is the first that stays
  // closed.
  for (int level : {1, 2, 18, 98}) EXPECT_EQ(Progress::LoadLevel(1, level, "open"), 1) << level;
  EXPECT_EQ(Progress::LoadLevel(1, 99, "open"), 0);
  EXPECT_EQ(Progress::LoadLevel(2, 2, "open"), 0) << "only stage 1 opens";
}

}  // namespace
}  // namespace hs::test
