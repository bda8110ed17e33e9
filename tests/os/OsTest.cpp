// Operating-system facilities: links, the user's language, the local clock, screen metrics and
// the platform.
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/os/Application.h"
#include "platform/os/DateTime.h"
#include "platform/os/Screen.h"

#include <gtest/gtest.h>

#include <map>

namespace hs {
namespace {

// Exercises static services for links, language, platform, clock and screen, mostly by comparing
// returned values and recorded events with expected ones. Fakes for language, platform, time and
// screen are global to the process, so each test that sets one clears it again at its end; a fake
// left behind would reach the tests that run later. Where an engine is needed, it is built without
// loading settings.
TEST(Os, OpenUrlAcceptsOnlyWebAndMailLinks) {
  struct Case {
    const char* url;
    bool opened;
  };
  const std::vector<Case> cases = {
      {"https://example.org/heartstrings", true},
      {"http://example.org/?q=1&r=2", true},
      {"HTTPS://EXAMPLE.ORG", true},
      {"mailto:hello@example.org?subject=Hi", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=game", false},
      {"ftp://example.org", false},
      {"https://", false},
      {"https://example.org/a b", false},           // an unescaped space
      {"https://example.org/\"; rm -rf ~", false},  // shell characters
      {"https://example.org/\nnext", false},
      {"", false},
      {"/usr/bin/xterm", false},
  };
  EngineConfig config;
  config.loadSettings = false;
  Engine engine(config);  // headless: the event only, no browser
  // Each refused link writes a log line; these are expected here and kept off the error output
  // until the loop is done.
  SetLogToStderr(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // A new recorder for each link, so the sizes checked below count the events of this link
    // alone.
    EventRecorder events;
    EXPECT_EQ(Application::OpenURL(c.url), c.opened);
    const auto urls = events.OfKind("url");
    if (c.opened) {
      ASSERT_EQ(urls.size(), 1u);
      EXPECT_EQ(urls[0]["url"], c.url);
    } else {
      EXPECT_TRUE(urls.empty());
      ASSERT_EQ(events.OfKind("log").size(), 1u);
      EXPECT_NE(events.OfKind("log")[0]["msg"].get<std::string>().find("refused"), std::string::npos);
    }
  }
  SetLogToStderr(true);
}

TEST(Os, SystemLanguageFromTheEnvironment) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* code;
    const char* name;
  };
  // The cases fix the order of precedence: LANGUAGE wins over LANG, and so does LC_ALL. From a
  // list such as "de_AT:fr" the first entry is taken, and an empty LANGUAGE is passed over.
  // Chinese is split by region or script, so TW and Hant mean traditional. An unknown code is kept
  // as "xx" but has no name.
  const std::vector<Case> cases = {
      {{{"LANG", "uk_UA.UTF-8"}}, "uk", "Ukrainian"},
      {{{"LANGUAGE", "de_AT:fr"}, {"LANG", "en_US.UTF-8"}}, "de", "German"},
      {{{"LC_ALL", "ru_RU.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "ru", "Russian"},
      {{{"LC_MESSAGES", "pt_BR.UTF-8"}}, "pt", "Portuguese"},
      {{{"LANG", "zh_TW.UTF-8"}}, "zh", "ChineseTraditional"},
      {{{"LANG", "zh_CN.UTF-8"}}, "zh", "ChineseSimplified"},
      {{{"LANGUAGE", "zh-Hant"}}, "zh", "ChineseTraditional"},
      {{{"LANG", "be_BY"}}, "be", "Belarusian"},
      {{{"LANG", "C.UTF-8"}, {"LC_ALL", "POSIX"}}, "", "Unknown"},  // says nothing
      {{{"LANGUAGE", ""}, {"LANG", "ja_JP.UTF-8"}}, "ja", "Japanese"},
      {{{"LANG", "xx_YY"}}, "xx", "Unknown"},
      {{}, "", "Unknown"},
  };
  for (const auto& c : cases) {
    // Behaves like getenv: null for a variable that is not set, an empty string for one set to
    // nothing. The returned pointer belongs to the case's map, which outlives the calls.
    const auto env = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(Application::SystemLanguageFrom(env, false), c.code);
    EXPECT_EQ(Application::SystemLanguageNameFrom(env, false), c.name);
  }
  // The fake takes a whole locale string, which is still parsed: "ko_KR.UTF-8" becomes "ko" and
  // "Korean".
  Application::FakeSystemLanguageForTesting("ko_KR.UTF-8");
  EXPECT_EQ(Application::systemLanguage(), "ko");
  EXPECT_EQ(Application::systemLanguageName(), "Korean");
  Application::FakeSystemLanguageForTesting(std::nullopt);
}

TEST(Os, PlatformIsLinuxUnlessFaked) {
  EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
  EXPECT_FALSE(Application::isMobilePlatform());
  Application::FakePlatformForTesting(RuntimePlatform::Android);
  EXPECT_EQ(Application::platformName(), "Android");
  EXPECT_TRUE(Application::isMobilePlatform());
  Application::FakePlatformForTesting(std::nullopt);
  EXPECT_EQ(Application::platformName(), "LinuxPlayer");
}

TEST(Os, DateTimeTextReadsBack) {
  // Half a minute before the end of a leap day: adding 45 seconds has to carry through minute,
  // hour, day and month, to 00:00:15 on 1 March.
  const DateTime t = DateTime::FromLocal(2024, 2, 29, 23, 59, 30);
  EXPECT_EQ(t.ToString(), "2024-02-29 23:59:30");
  const auto back = DateTime::Parse(t.ToString());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, t);
  EXPECT_EQ(t.AddSeconds(45).ToString(), "2024-03-01 00:00:15");
  EXPECT_EQ(t.AddMinutes(3).SecondsSince(t), 180.0);
  // The difference is signed: an earlier time measured against a later one is negative.
  EXPECT_LT(t.SecondsSince(t.AddMinutes(1)), 0.0);
  // Parsing is strict: a month of 13, a missing time and text after the seconds are all refused,
  // not repaired.
  for (const char* bad :
       {"", "yesterday", "2024-13-01 00:00:00", "2024-01-01", "2024-01-01 10:00:00 extra"}) {
    EXPECT_FALSE(DateTime::Parse(bad).has_value()) << bad;
  }
}

TEST(Os, ClockFollowsTheHeadlessEngineAndCanBeFrozen) {
  EngineConfig config;
  config.loadSettings = false;
  Engine engine(config);
  const DateTime start = DateTime::Now();
  // The headless clock moves with simulated time, so two seconds pass for DateTime without the
  // test waiting for them.
  engine.RunSeconds(2.0);
  EXPECT_NEAR(DateTime::Now().SecondsSince(start), 2.0, 1e-3);
  const DateTime frozen = DateTime::FromLocal(2030, 1, 1, 12);
  DateTime::FakeNowForTesting(frozen);
  // The engine goes on running while the time is faked, yet Now() must not move from the frozen
  // value.
  engine.RunSeconds(1.0);
  EXPECT_EQ(DateTime::Now(), frozen);
  DateTime::FakeNowForTesting(std::nullopt);
}

TEST(Os, FakeScreensTakeResolutionsAtOnce) {
  EventRecorder events;
  ScreenMetrics phone;
  phone.width = 1440;
  phone.height = 2560;
  phone.dpi = 560;
  phone.nativeWidth = 1440;
  phone.nativeHeight = 2560;
  Screen::FakeForTesting(phone);
  EXPECT_EQ(Screen::width(), 1440);
  EXPECT_FLOAT_EQ(Screen::dpi(), 560.0f);
  EXPECT_EQ(Screen::currentResolution(), (Resolution{1440, 2560}));
  // On a fake screen the new size can be read straight after the call, with no frame in between.
  Screen::SetResolution(1080, 1920, true);
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
  EXPECT_TRUE(Screen::fullScreen());
  ASSERT_EQ(events.OfKind("resolution").size(), 1u);
  EXPECT_EQ(events.OfKind("resolution")[0]["height"], 1920);
  SetLogToStderr(false);
  // A width of 0 rejects the whole request, so the width stays at the 1080 set before. The
  // resolution event was counted earlier, so this call has no part in that number.
  Screen::SetResolution(0, 100, false);  // nonsense is ignored
  SetLogToStderr(true);
  EXPECT_EQ(Screen::width(), 1080);
  Screen::FakeForTesting(std::nullopt);
}

}  // namespace
}  // namespace hs
