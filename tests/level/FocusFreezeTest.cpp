// Minimising the window in the middle of a level, as a replay does it: while the game is away
// nothing happens (no cut, no collection, no outcome, no game time), and once it is back the
// level plays on exactly as it would have without the break.
#include "platform/engine/DataPaths.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "tools/hs-level/LevelSim.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace hs::test {
namespace {

struct FreezeCase {
  int fps;
};

void PrintTo(const FreezeCase& c, std::ostream* os) { *os << c.fps << " fps"; }

bool IsPlay(const std::string& kind) {
  return kind == "cut" || kind == "collect" || kind == "teleport" || kind == "connect" || kind == "win" ||
         kind == "pop" || kind == "lose";
}

/// The level's play events as "<game seconds> <kind>", and the frames they came on.
struct Played {
  std::vector<std::string> events;
  std::vector<long long> frames;
  nlohmann::json pause, resume;  // the replayed pause and resume
};

Played Play(const nlohmann::json& replay, int fps) {
  EventRecorder rec;
  SetLogToStderr(false);
  const SimResult r = LevelSim(hs::GameDataPaths().data.string(), fps).RunReplay("Level_1_2", replay, 8.0, fps);
  SetLogToStderr(true);
  EXPECT_TRUE(r.win) << "the replay wins with or without the break";
  Played out;
  for (const auto& e : rec.events()) {
    const std::string kind = e["kind"];
    if (IsPlay(kind)) {
      out.events.push_back(e["t"].dump() + " " + kind);
      out.frames.push_back(e["frame"]);
    } else if (kind == "input" && e.value("input", "") == "pause") {
      (e["paused"] == true ? out.pause : out.resume) = e;
    }
  }
  return out;
}

class FocusFreeze : public ::testing::TestWithParam<FreezeCase> {};

TEST_P(FocusFreeze, NothingHappensWhileTheWindowIsAway) {
  const int fps = GetParam().fps;
  std::ifstream in(std::string(HS_TEST_FIXTURES) + "/level/replays/Level_1_2.win.json");
  ASSERT_TRUE(in);
  const nlohmann::json plain = nlohmann::json::parse(in);
  // Away from 1.0 s to 4.0 s of real time: after the first cut and flower, while the Boy
  // swings, before the second swipe.
  nlohmann::json away = plain;
  away["inputs"].push_back({{"at", 1.0}, {"pause", true}});
  away["inputs"].push_back({{"at", 4.0}, {"pause", false}});

  const Played base = Play(plain, fps);
  const Played broken = Play(away, fps);
  ASSERT_FALSE(broken.pause.is_null());
  ASSERT_FALSE(broken.resume.is_null());
  EXPECT_EQ(broken.resume["t"], broken.pause["t"]) << "no game time passed while away";
  const long long awayFrames = broken.resume["frame"].get<long long>() - broken.pause["frame"].get<long long>();
  EXPECT_NEAR(static_cast<double>(awayFrames), 3.0 * fps, 1.0);
  for (long long f : broken.frames) {
    EXPECT_FALSE(f > broken.pause["frame"] && f < broken.resume["frame"]) << "something happened on frame " << f;
  }
  EXPECT_EQ(broken.events, base.events) << "the same play at the same game times";
  ASSERT_EQ(broken.frames.size(), base.frames.size());
  for (size_t i = 0; i < base.frames.size(); ++i) {
    const long long shift = base.frames[i] > broken.pause["frame"] ? awayFrames : 0;
    EXPECT_EQ(broken.frames[i], base.frames[i] + shift) << broken.events[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, FocusFreeze, ::testing::Values(FreezeCase{30}, FreezeCase{60}, FreezeCase{144}),
                         [](const ::testing::TestParamInfo<FreezeCase>& p) {
                           return std::to_string(p.param.fps) + "fps";
                         });

}  // namespace
}  // namespace hs::test
