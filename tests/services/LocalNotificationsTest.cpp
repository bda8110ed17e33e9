// Reminders: what the manager schedules on leaving the game and cancels on return (through a
// fake notification service), and the desktop back end's own schedule on a frozen clock with a
// fake poster: due reminders are posted once, cancelled ones never, and a missing notification
// service is one log line.
#include "localisation/LocalisationManager.h"
#include "platform/os/DateTime.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/services/FakeLocalNotifications.h"
#include "services/LocalNotificationManager.h"
#include "tests/MissingLibrary.h"
#include "tests/menus/DialogGame.h"
#include "tests/services/ServicesFixture.h"

#include <cstdlib>
#include <limits>

namespace hs::test {
namespace {

// The Android body differs from the desktop one, so that a test can tell which of the two was
// scheduled.
TimerEntry Entry(int time, TimerMap::Unit unit, std::string title, std::string body = "body") {
  TimerEntry e;
  e.time = time;
  e.unit = unit;
  e.title = std::move(title);
  e.descriptions = std::move(body);
  e.descriptions_android = "android body";
  return e;
}

// The fake records calls instead of waiting for a clock, so these tests see only what the manager
// asks for. The services own the fake; notifier is a plain pointer for looking into it.
class ReminderTest : public ServicesFixture {
 protected:
  ReminderTest() {
    auto fake = std::make_unique<FakeLocalNotifications>();
    // Taken before the move, after which the local pointer is empty.
    notifier = fake.get();
    services_->SetNotifications(std::move(fake));
  }
  // The table is filled in after the component is added but before any pause, and the tests rely
  // on it being read at that moment.
  LocalNotificationManager& Make(std::vector<TimerEntry> entries, bool localised = false) {
    GameObject* o = engine_.CreateObject("LocalNotificationManager");
    manager = o->AddComponent<LocalNotificationManager>();
    manager->notifications = std::move(entries);
    manager->useLocalisation = localised;
    return *manager;
  }
  // The states in the order they were recorded, with an empty text for an event that has none.
  std::vector<std::string> States() {
    std::vector<std::string> out;
    for (const auto& e : capture.recorder().OfKind("reminder")) out.push_back(e.value("state", ""));
    return out;
  }
  FakeLocalNotifications* notifier = nullptr;
  LocalNotificationManager* manager = nullptr;
};

TEST_F(ReminderTest, LeavingSchedulesEveryEntryAndReturningCancelsThem) {
  Make({Entry(1, TimerMap::Unit::Day, "day"), Entry(2, TimerMap::Unit::Hour, "hours"),
        Entry(1, TimerMap::Unit::Week, "week"), Entry(45, TimerMap::Unit::Second, "seconds")});
  engine_.SetApplicationPaused(true);
  // One cancel and then four schedules. With the cancel first, leaving twice cannot pile up
  // reminders.
  ASSERT_EQ(notifier->calls.size(), 5u);
  EXPECT_TRUE(notifier->calls[0].cancel) << "what an earlier visit left goes first";
  // The units worked out: 1 day is 86400, 2 hours are 2 * 3600, 1 week is 7 * 86400, and seconds
  // stay as they are.
  const double seconds[] = {86400, 7200, 604800, 45};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FALSE(notifier->calls[i + 1].cancel);
    EXPECT_EQ(notifier->calls[i + 1].notification.fireInSeconds, seconds[i]);
    EXPECT_EQ(notifier->calls[i + 1].notification.text, "body") << "the desktop body, not Android's";
  }
  EXPECT_EQ(notifier->calls[1].notification.title, "day");

  // Back after ten hours: everything pending goes; leaving again schedules a full day anew.
  engine_.SetApplicationPaused(false);
  EXPECT_TRUE(notifier->pending.empty());
  engine_.SetApplicationPaused(true);
  ASSERT_EQ(notifier->pending.size(), 4u);
  EXPECT_EQ(notifier->pending[0].fireInSeconds, 86400);
  // Eleven events: a cancel and four schedules on leaving, a cancel on return, then a cancel and
  // four schedules on leaving again. The two cancels in a row are the return and the second
  // leaving.
  EXPECT_EQ(States(), (std::vector<std::string>{"cancelled", "scheduled", "scheduled", "scheduled", "scheduled",
                                                "cancelled", "cancelled", "scheduled", "scheduled", "scheduled",
                                                "scheduled"}));
}

// With nothing to schedule, leaving and returning still cancel once each, which clears whatever an
// earlier table left behind.
TEST_F(ReminderTest, EmptyTableOnlyCancels) {
  Make({});
  engine_.SetApplicationPaused(true);
  engine_.SetApplicationPaused(false);
  ASSERT_EQ(notifier->calls.size(), 2u);
  EXPECT_TRUE(notifier->calls[0].cancel);
  EXPECT_TRUE(notifier->calls[1].cancel);
}

// An entry that is too far away is dropped alone, and the one after it is still scheduled.
TEST_F(ReminderTest, DelaysBeyondThirtyTwoBitsAreLeftOut) {
  Make({Entry(std::numeric_limits<int>::max(), TimerMap::Unit::Week, "too far"), Entry(3, TimerMap::Unit::Day, "ok")});
  engine_.SetApplicationPaused(true);
  ASSERT_EQ(notifier->pending.size(), 1u);
  EXPECT_EQ(notifier->pending[0].title, "ok");
  // The boundary in days: 24855 * 86400 is 2147472000 and fits below 2147483647, while 24856 *
  // 86400 is 2147558400 and does not. A negative time gives no delay either.
  EXPECT_EQ(LocalNotificationManager::Seconds(Entry(24856, TimerMap::Unit::Day, "")), std::nullopt);
  EXPECT_EQ(LocalNotificationManager::Seconds(Entry(24855, TimerMap::Unit::Day, "")), 24855 * 86400);
  EXPECT_EQ(LocalNotificationManager::Seconds(Entry(-1, TimerMap::Unit::Second, "")), std::nullopt);
  bool said = false;
  // The log has to name the dropped entry by its title.
  for (const auto& l : Lines()) said = said || l.find("too far") != std::string::npos;
  EXPECT_TRUE(said);
}

// Texts are looked up when the reminder is scheduled, not when it is shown. A language change
// therefore takes effect only with the next leaving, which replaces the reminders of the last one.
TEST_F(ReminderTest, LocalisedTextsFollowTheLanguageAtLeaving) {
  GameObject* loc = engine_.CreateObject("LocalisationManager");
  loc->AddComponent<LocalisationManager>();
  TimerEntry e = Entry(1, TimerMap::Unit::Day, "fixed title", "fixed body");
  e.title_ID_localised = "reminder_day_title";
  e.descriptions_ID_localised = "reminder_day_text";
  TimerEntry missing = Entry(2, TimerMap::Unit::Day, "kept title", "kept body");
  missing.title_ID_localised = "no_such_key";
  missing.descriptions_ID_localised = "no_such_key_either";
  Make({e, missing}, true);
  LocalisationManager::SetLanguage("EN");
  engine_.SetApplicationPaused(true);
  ASSERT_EQ(notifier->pending.size(), 2u);
  EXPECT_EQ(notifier->pending[0].title, "The ropes are waiting");
  EXPECT_EQ(notifier->pending[1].title, "kept title") << "a missing key keeps the fixed text";
  engine_.SetApplicationPaused(false);
  LocalisationManager::SetLanguage("DE");
  engine_.SetApplicationPaused(true);
  EXPECT_EQ(notifier->pending[0].title, "Die Seile warten");
}

// --- the desktop back end -------------------------------------------------------------------------

class FakePoster final : public NotificationPoster {
 public:
  // Keeps the callback instead of calling it, as a real service answers later. Poll() delivers the
  // answer.
  void Post(const LocalNotification& n, std::function<void(bool, const std::string&)> done) override {
    posted.push_back(n);
    answers.push_back(std::move(done));
  }
  // The list is moved out first, because a callback may post again and add to answers while the
  // loop runs. A reminder posted that way is answered by the next poll.
  void Poll() override {
    auto due = std::move(answers);
    answers.clear();
    for (auto& a : due) a(reachable, "no notification service on the session bus");
  }
  bool reachable = true;
  std::vector<LocalNotification> posted;
  std::vector<std::function<void(bool, const std::string&)>> answers;
};

// The clock is frozen at t0 before any reminder is scheduled, so every delay counts from there.
// desktop owns the poster, and fake is valid only as long as desktop lives.
class DesktopNotificationsTest : public ServicesFixture {
 protected:
  DesktopNotificationsTest() {
    auto poster = std::make_unique<FakePoster>();
    fake = poster.get();
    desktop = std::make_unique<DesktopNotifications>(std::move(poster));
    DateTime::FakeNowForTesting(t0);
  }
  // The fake time is set through a static call and would otherwise carry over into later tests.
  ~DesktopNotificationsTest() override { DateTime::FakeNowForTesting(std::nullopt); }
  // Seconds count from t0 and not from the previous call: At(60) after At(59) moves the clock by
  // one second.
  void At(double seconds) {
    DateTime::FakeNowForTesting(t0.AddSeconds(seconds));
    desktop->Poll();
    desktop->Poll();  // answers arrive a poll later
  }
  // Two reminders due at once through the real libnotify poster, polled until it gives up; the
  // NOTIFY lines it wrote.
  std::vector<std::string> NotifyLinesOfARealPosterThatCannotShow() {
    {
      // The inner block destroys the poster before the log is read, so anything it writes while
      // closing is counted too.
      DesktopNotifications real(CreateLibnotifyPoster("Heartstrings test"));
      real.Schedule({1, "r1", "text", 0});
      real.Schedule({2, "r2", "text", 0});
      // Ends as soon as the back end gives up, or after 500 turns of at least 10 ms, about five
      // seconds.
      for (int i = 0; i < 500 && real.reachable(); ++i) {
        real.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      EXPECT_FALSE(real.reachable());
    }
    std::vector<std::string> lines;
    for (const auto& l : Lines()) {
      if (l.rfind("NOTIFY:", 0) == 0) lines.push_back(l);
    }
    return lines;
  }
  const DateTime t0 = DateTime::FromLocal(2026, 3, 2, 18, 0, 0);
  FakePoster* fake = nullptr;
  std::unique_ptr<DesktopNotifications> desktop;
};

// Both sides of each due time are tried. The third reminder is scheduled at 172800 s with a day's
// delay, so it is due at 259200: nothing at 259199, posted at 259200.
TEST_F(DesktopNotificationsTest, PostsWhenDueAndNeverAfterCancel) {
  desktop->Schedule({1, "day", "text", 86400});
  desktop->Schedule({2, "minute", "text", 60});
  At(59);
  EXPECT_TRUE(fake->posted.empty());
  At(60);
  ASSERT_EQ(fake->posted.size(), 1u);
  EXPECT_EQ(fake->posted[0].title, "minute");
  At(10 * 3600);  // back after ten hours
  desktop->CancelAll();
  At(86400 * 2);
  EXPECT_EQ(fake->posted.size(), 1u) << "the cancelled day reminder never comes";
  desktop->Schedule({3, "day", "text", 86400});
  At(86400 * 2 + 86399);
  EXPECT_EQ(fake->posted.size(), 1u);
  At(86400 * 3);
  ASSERT_EQ(fake->posted.size(), 2u);
  EXPECT_EQ(desktop->pendingCount(), 0u);
  // Three schedules and a cancel have left no event of their own; the back end records just the
  // two reminders that were shown.
  const auto posted = capture.recorder().OfKind("reminder");
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0]["state"], "posted");
  EXPECT_EQ(posted[1]["id"], 3);
}

// The reminders fall due at 10, 20 and 30 s. The first is posted, its refusal arrives with the
// second poll of At(10), and the later two are never handed over.
TEST_F(DesktopNotificationsTest, NoServiceIsOneLogLine) {
  fake->reachable = false;
  for (int i = 0; i < 3; ++i) desktop->Schedule({i, "r", "text", 10.0 * (i + 1)});
  At(10);
  At(20);
  At(30);
  EXPECT_FALSE(desktop->reachable());
  EXPECT_EQ(fake->posted.size(), 1u) << "once the service is known missing, nothing more is tried";
  int lines = 0;
  for (const auto& l : Lines()) lines += l.rfind("NOTIFY:", 0) == 0 ? 1 : 0;
  EXPECT_EQ(lines, 1);
  // The "posted" event waits for a good answer, so a failed attempt must not leave one.
  EXPECT_TRUE(capture.recorder().OfKind("reminder").empty());
}

TEST_F(DesktopNotificationsTest, LibnotifyWithoutABusSaysSoOnce) {
  const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied because setenv may invalidate the text that getenv returned. An unset variable is
  // remembered through old being null and is unset again below.
  const std::string saved = old ? old : "";
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/heartstrings-test-bus", 1);
  const auto lines = NotifyLinesOfARealPosterThatCannotShow();
  if (old) {
    setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  } else {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  // Two reminders were due, yet only one line may appear.
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(DesktopNotificationsTest, LibnotifyMissingFromTheSystemSaysSoOnce) {
  // In place before the helper creates its poster, so the library's first use already fails.
  MissingLibrary absent(NotifyLibrary());
  const auto lines = NotifyLinesOfARealPosterThatCannotShow();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("libnotify could not be loaded"), std::string::npos) << lines[0];
}

// With the clock frozen at t0, a reminder a day away cannot fall due, so neither scheduling,
// polling, cancelling nor destroying may touch the library.
TEST_F(DesktopNotificationsTest, LibnotifyIsOpenedOnlyByAReminderThatFallsDue) {
  NotifyLibrary().SetSonamesForTesting(NotifyLibrary().sonames());  // as if never asked for
  {
    DesktopNotifications real(CreateLibnotifyPoster("Heartstrings test"));
    real.Schedule({1, "tomorrow", "text", 86400});
    real.Poll();
    real.CancelAll();
    real.Poll();
  }
  EXPECT_FALSE(NotifyLibrary().tried());
}

}  // namespace
}  // namespace hs::test

namespace hs::test {
namespace {

// The whole game, headless: leaving it schedules the main scene's table, a day later the first
// reminder is due and reaches the event log (a headless run shows nothing on the desktop), and
// coming back cancels the rest.
TEST(ReminderGame, MinimisedForADayPostsTheFirstReminder) {
  ScopedPrefs prefs;
  FlowCapture capture;
  const DateTime t0 = DateTime::FromLocal(2026, 4, 1, 9, 0, 0);
  // Set before the game starts, so the game and the reminder delays share the same starting point.
  DateTime::FakeNowForTesting(t0);
  {
    DialogGame game;
    game.StartUpWithoutConsentDialog();
    EXPECT_EQ(PlatformServices::Of(game.engine()).notifications().backendName(), "desktop");
    game.engine().SetApplicationPaused(true);
    game.engine().RunFrames(2);
    DateTime::FakeNowForTesting(t0.AddSeconds(86400 - 1));
    game.engine().RunFrames(2);
    // Exactly one day after leaving, the moment the first reminder is due. The frames after it
    // give the back end its polls.
    DateTime::FakeNowForTesting(t0.AddSeconds(86400));
    game.engine().RunFrames(2);
    game.engine().SetApplicationPaused(false);
    // Eight days on, with the game back in front: a reminder that survived the cancel and was due
    // by now would add another "posted" entry.
    DateTime::FakeNowForTesting(t0.AddSeconds(86400 * 8));
    game.engine().RunFrames(2);
  }
  // The real clock returns only after the game is destroyed, so its shutdown still runs on the
  // fake time.
  DateTime::FakeNowForTesting(std::nullopt);
  std::vector<std::string> seen;
  for (const auto& e : capture.recorder().OfKind("reminder")) {
    // Cancel events carry no title, so the title is added only where there is one.
    seen.push_back(e.value("state", "") + (e.contains("title") ? " " + e["title"].get<std::string>() : ""));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"cancelled", "scheduled The ropes are waiting",
                                            "scheduled A flower is wilting", "scheduled New hearts to match",
                                            "posted The ropes are waiting", "cancelled"}));
}

}  // namespace
}  // namespace hs::test
