// The committed replays play through the real input path (swipes are touches) and give the
// outcome their name promises at 30, 60 and 144 fps: "*.win.json" a win with all three flowers
// (and the level's super flower where it has one), "*.lose.json" a loss. One table covers every
// level's replays.
#include "platform/engine/Log.h"
#include "tools/hs-level/LevelSim.h"
#include "platform/engine/DataPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace hs::test {
namespace {

namespace fs = std::filesystem;

struct ReplayCase {
  std::string file;   // file name in tests/level/replays
  std::string level;  // the part before the first dot
  bool win = false;
  int fps = 60;
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.file << " at " << c.fps << " fps"; }

fs::path ReplayDir() { return fs::path(HS_TEST_FIXTURES) / "level" / "replays"; }

std::vector<ReplayCase> CommittedReplays() {
  std::vector<ReplayCase> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(ReplayDir(), ec)) {
    const std::string name = entry.path().filename().string();
    const bool win = name.ends_with(".win.json");
    if (!win && !name.ends_with(".lose.json")) continue;
    for (int fps : {30, 60, 144}) out.push_back({name, name.substr(0, name.find('.')), win, fps});
  }
  std::sort(out.begin(), out.end(), [](const ReplayCase& a, const ReplayCase& b) {
    return a.file != b.file ? a.file < b.file : a.fps < b.fps;
  });
  return out;
}

std::string CaseName(const ::testing::TestParamInfo<ReplayCase>& info) {
  std::string n = info.param.level + (info.param.win ? "_win_" : "_lose_") + std::to_string(info.param.fps);
  std::replace_if(
      n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return n;
}

class LevelReplay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(LevelReplay, GivesItsOutcome) {
  const ReplayCase& c = GetParam();
  std::ifstream in(ReplayDir() / c.file);
  ASSERT_TRUE(in) << c.file;
  const nlohmann::json replay = nlohmann::json::parse(in);
  SetLogToStderr(false);
  const LevelSim sim(hs::GameDataPaths().data.string(), c.fps);
  const SimResult r = sim.RunReplay(c.level, replay, 12.0, c.fps);
  SetLogToStderr(true);
  ASSERT_TRUE(r.loaded) << r.error;
  if (c.win) {
    EXPECT_TRUE(r.win) << c.file << " at " << c.fps << " fps";
    EXPECT_FALSE(r.lose);
    const LevelFacts facts = sim.Inspect(c.level);
    EXPECT_EQ(r.flowers, 3) << c.file << " at " << c.fps << " fps";
    EXPECT_EQ(r.superFlower, facts.superFlower) << c.file << " at " << c.fps << " fps: the super flower";
  } else {
    EXPECT_TRUE(r.lose) << c.file << " at " << c.fps << " fps";
    EXPECT_FALSE(r.win);
  }
}

INSTANTIATE_TEST_SUITE_P(LevelCommitted, LevelReplay, ::testing::ValuesIn(CommittedReplays()), CaseName);

// Physics runs on its fixed step whatever the display does: the same replay at 30, 60 and 144
// frames a second gives the same outcome events in the same order. Touches are sampled once a
// frame, so at 30 fps a swipe can register a frame later and a swing carries that on (about a
// tenth of a second by the time Level_1_6's Boy reaches the portal). From 60 fps up they agree
// within a frame plus a physics step: events are stamped with the time of the frame whose steps
// found them.
TEST(LevelReplayFrameRates, SameEventsInTheSameOrderAtEveryRate) {
  for (const char* level : {"Level_1_2", "Level_1_6"}) {
    std::ifstream in(ReplayDir() / (std::string(level) + ".win.json"));
    ASSERT_TRUE(in) << level;
    const nlohmann::json replay = nlohmann::json::parse(in);
    SetLogToStderr(false);
    std::vector<std::vector<std::pair<double, std::string>>> runs;
    for (int fps : {30, 60, 144}) {
      const SimResult r = LevelSim(hs::GameDataPaths().data.string(), fps).RunReplay(level, replay, 12.0, fps);
      ASSERT_TRUE(r.win) << level << " at " << fps;
      std::vector<std::pair<double, std::string>> events;
      for (const auto& e : r.events) {
        const size_t space = e.find(' ');
        events.emplace_back(std::stod(e.substr(0, space)), e.substr(space + 1));
      }
      runs.push_back(events);
    }
    SetLogToStderr(true);
    for (size_t k = 1; k < runs.size(); ++k) {
      ASSERT_EQ(runs[k].size(), runs[0].size()) << level;
      // k == 1 compares 60 with 30, k == 2 compares 144 with 60.
      for (size_t i = 0; i < runs[0].size(); ++i) {
        EXPECT_EQ(runs[k][i].second, runs[0][i].second) << level << " event " << i;
        // runs: 30, 60, 144 fps. 144 against 60 within a 60 fps frame; 30 against 60 looser.
        const double tolerance = k == 2 ? 1.0 / 60.0 + 0.02 + 1e-6 : 0.15;
        const size_t ref = k == 2 ? 1 : 0;
        EXPECT_NEAR(runs[k][i].first, runs[ref][i].first, tolerance) << level << " " << runs[0][i].second;
      }
    }
  }
}

TEST(LevelReplayFiles, EveryLevelWithAReplayHasAWin) {
  const auto replays = CommittedReplays();
  ASSERT_FALSE(replays.empty());
  for (const auto& r : replays) {
    const bool hasWin = std::any_of(replays.begin(), replays.end(),
                                    [&](const ReplayCase& o) { return o.level == r.level && o.win; });
    EXPECT_TRUE(hasWin) << r.level;
  }
}

}  // namespace
}  // namespace hs::test
