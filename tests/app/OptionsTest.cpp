/*
 * Checks how ParseOptions turns a list of command line words into an options object. One test
 * passes a long valid line and reads back the resulting fields; the other feeds short faulty lines
 * and expects a result that tests false. The caller's error string carries the reason for a
 * refusal.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

namespace hs {
namespace {

TEST(OptionsTest, ReadsEveryOption) {
  std::string error;
  // The list starts with the first option, without a program name. The single word "720x1280"
  // fills both width and height.
  auto o = ParseOptions({"--headless", "--fps", "144", "--scene", "Level_1_3", "--frames", "5", "--events", "-",
                         "--events-prefs", "--events-timing", "--data-dir", "/tmp/x", "--settings", "s.json", "--seed", "9", "--size",
                         "720x1280", "--fullscreen", "--replay", "r.json", "--screenshot", "o.png",
                         "--screenshot-at", "2.5", "--summary", "--assets", "/opt/hs"},
                        &error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->fps, 144);
  EXPECT_EQ(o->scene, "Level_1_3");
  EXPECT_EQ(o->frames, 5);
  EXPECT_EQ(o->events, "-");
  EXPECT_TRUE(o->eventsPrefs);
  EXPECT_TRUE(o->eventsTiming);
  EXPECT_EQ(o->dataDir, "/tmp/x");
  EXPECT_EQ(o->settings, "s.json");
  EXPECT_EQ(o->seed, 9u);
  EXPECT_EQ(o->width, 720);
  EXPECT_EQ(o->height, 1280);
  EXPECT_TRUE(o->fullscreen);
  EXPECT_EQ(o->replay, "r.json");
  EXPECT_EQ(o->screenshot, "o.png");
  EXPECT_DOUBLE_EQ(o->screenshotAt, 2.5);
  EXPECT_TRUE(o->summary);
  EXPECT_EQ(o->assets, "/opt/hs");
}

TEST(OptionsTest, RefusesBadWords) {
  // Every inner list is a command line of its own. Some lack a value, and --frames with --seconds
  // is refused as a pair although each value is fine alone. 1e300 fits a double and fails on
  // range, while 1e400 does not even fit.
  const std::vector<std::vector<std::string>> bad = {
      {"--fps", "0"},          {"--fps"},           {"--frames", "-1"},          {"--seconds", "abc"},
      {"--size", "540"},       {"--size", "10x10"}, {"--frames", "3", "--seconds", "1"},
      {"--bogus"},             {"--scene"},         {"--assets"},         {"--seed", "1.5"},
      // Past what a renderer can hold or a run can count.
      {"--size", "8193x960"},  {"--size", "540x99999999999"}, {"--seconds", "1e300"}, {"--seconds", "inf"},
      {"--seconds", "nan"},    {"--frames", "99999999999999999999"}, {"--screenshot-at", "1e400"},
  };
  for (const auto& args : bad) {
    std::string error;
    // The first word is printed on failure to tell which option was wrongly accepted.
    EXPECT_FALSE(ParseOptions(args, &error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace hs
