// Replays: timed swipes, keys, pauses and clicks fed to the input layer, and malformed files.
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace hs::test {
namespace {

// Feeds replay files to the input layer and checks the touches, keys, pauses and clicks that come
// out, the events recorded for them and the log lines for bad files. Play writes the JSON to a
// temporary folder and starts an engine that reads it; the tests then advance the engine and look
// at Input, at the recorder and at InputLines. The recorder is a member of the fixture, so it is
// already listening when Play loads the file, and load errors reach it before the first Tick.
// Logging to stderr is off for the length of each test and back on in TearDown.
class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLogToStderr(false); }
  void TearDown() override {
    input = nullptr;
    engine.reset();
    SetLogToStderr(true);
  }
  // Starts an engine that plays `text` as its replay file.
  void Play(const std::string& text) {
    const std::string file = (dir / "replay.json").string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // engine opens it.
    std::ofstream(file) << text;
    EngineConfig c;
    c.loadSettings = false;
    c.replayFile = file;
    engine = std::make_unique<Engine>(c);
    input = &engine->AddSystem(std::make_unique<InputSystem>(*engine));
  }
  std::vector<std::string> InputLines() const {
    std::vector<std::string> out;
    for (const auto& e : rec.OfKind("log")) {
      const std::string m = e["msg"];
      // rfind from position 0 can only match at the start, so this keeps messages that begin with
      // "INPUT:" and skips those that merely contain it.
      if (m.rfind("INPUT:", 0) == 0) out.push_back(m);
    }
    return out;
  }
  TempDir dir{"replay"};
  EventRecorder rec;
  std::unique_ptr<Engine> engine;
  InputSystem* input = nullptr;  // the engine owns it
};

TEST_F(ReplayTest, ScreenSwipeIsATouchMovedEvenlyOverItsTimeByGameTime) {
  Play(R"({"inputs": [{"at": 0.05, "swipe": {"from": [100, 200], "to": [400, 200], "seconds": 0.1,
                                               "space": "screen"}}]})");
  EXPECT_TRUE(Input::touchSupported()) << "replayed swipes are touches";
  std::vector<Touch> seen;
  std::vector<double> times;
  // Touch and time are stored side by side, so times[i] is the game time of the frame that showed
  // seen[i].
  for (int i = 0; i < 20; ++i) {
    engine->Tick();
    if (Input::touchCount() == 1) {
      seen.push_back(Input::GetTouch(0));
      times.push_back(engine->time().time);
    }
    EXPECT_FALSE(Input::GetMouseButton(0));
  }
  // A beginning, at least two moves and an end; the checks below rely on these being there.
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen.front().phase, TouchPhase::Began);
  EXPECT_GE(times.front(), 0.05 - 1e-9);
  // The swipe has to begin on the first frame at or after its time, so it is less than one frame
  // of 1/60 s late.
  EXPECT_LT(times.front(), 0.05 + 1.0 / 60.0);
  EXPECT_EQ(seen.front().position, (Vec2{100, 200}));
  EXPECT_EQ(seen.back().phase, TouchPhase::Ended);
  // The moves are contiguous segments that cover the whole swipe, each where game time puts it.
  Vec2 at = seen.front().position;
  for (size_t i = 1; i + 1 < seen.size(); ++i) {
    EXPECT_EQ(seen[i].phase, TouchPhase::Moved) << i;
    // Position minus delta must be where the previous frame left off, so no part of the path is
    // skipped or covered twice.
    EXPECT_EQ(seen[i].position - seen[i].deltaPosition, at) << i;
    // Share of the swipe done at this frame, capped at 1 once its 0.1 s are over. At game time 0.1
    // it is (0.1 - 0.05) / 0.1 = 0.5, which puts x at 100 + 300 * 0.5 = 250.
    const double f = std::min(1.0, (times[i] - 0.05) / 0.1);
    EXPECT_NEAR(seen[i].position.x, 100.0 + 300.0 * f, 1e-3) << i;
    EXPECT_EQ(seen[i].position.y, 200.0f);
    at = seen[i].position;
  }
  EXPECT_EQ(at, (Vec2{400, 200})) << "the last move reaches the end";
  const auto events = rec.OfKind("input");
  // One event for the whole swipe, not one for each frame.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["input"], "swipe");
  EXPECT_EQ(events[0]["space"], "screen");
}

TEST_F(ReplayTest, WorldSwipesGoThroughTheCamera) {
  Play(R"({"inputs": [{"at": 0, "swipe": {"from": [-1, 0], "to": [1, 2], "seconds": 0}}]})");
  engine->Tick();
  ASSERT_EQ(Input::touchCount(), 1);
  // The screen's 960 pixels span 2 * 4.8 = 9.6 units, so a unit is 100 pixels around the centre
  // (270, 480), and x -1 lands at 170.
  EXPECT_EQ(Input::GetTouch(0).position, (Vec2{170, 480})) << "default camera: size 4.8 over 540 × 960";
  // Set between two frames of one swipe: the second position, (1, 2) * 10, shows that world points
  // are converted as they are played and not when the file is loaded.
  Input::SetWorldToScreen([](Vec2 w) { return w * 10.0f; });
  engine->Tick();
  EXPECT_EQ(Input::GetTouch(0).position, (Vec2{10, 20})) << "the camera's own conversion once it is set";
}

TEST_F(ReplayTest, KeysPausesAndClicksOnTheirClocks) {
  Play(R"({"inputs": [
    {"at": 0.1, "key": "R"},
    {"at": 0.2, "pause": true},
    {"at": 0.3, "pause": false},
    {"at": 0.15, "click": "Canvas/Pause/Resume", "clock": "real"},
    {"at": 0.12, "click": "Canvas/Never"}
  ]})");
  std::vector<std::string> clicked;
  // Returning false for the Resume path stands for a click that failed, which the replay must log.
  Input::SetClickHandler([&](const std::string& path) {
    clicked.push_back(path);
    return path != "Canvas/Pause/Resume";
  });
  int keyFrames = 0, pausedFrames = 0;
  // Just past 0.1, so the key has been played, but short of the game-clock click at 0.12.
  engine->RunSeconds(0.11);
  // A pause menu freezes the game: game-clock entries wait, real-clock ones do not, and the
  // replayed pause and resume in between do not unfreeze it.
  engine->freeze().Hold(FreezeReason::PauseMenu);
  // Thirty frames carry real time past 0.3, the last pause entry, while game time stands still.
  for (int i = 0; i < 30; ++i) {
    engine->Tick();
    keyFrames += Input::GetKeyDown("R");
    pausedFrames += engine->applicationPaused();
  }
  EXPECT_EQ(keyFrames, 0) << "the key came before the freeze: at 0.1";
  EXPECT_EQ(clicked, (std::vector<std::string>{"Canvas/Pause/Resume"})) << "the game-clock click still waits";
  EXPECT_GT(pausedFrames, 3) << "pause and resume use unscaled time";
  EXPECT_FALSE(engine->applicationPaused());
  EXPECT_EQ(InputLines(), (std::vector<std::string>{"INPUT: replay click \"Canvas/Pause/Resume\" failed"}));
  // The replayed resume lifted the application pause only; the hold taken by this test still keeps
  // the game at zero speed.
  EXPECT_EQ(engine->time().timeScale, 0.0f);
  engine->freeze().Release(FreezeReason::PauseMenu);
  // Taken away before the waiting click comes due, which gives the "no click handler" line and
  // also ends the use of the local list.
  Input::SetClickHandler(nullptr);
  engine->RunSeconds(0.1);
  EXPECT_EQ(InputLines().back(), "INPUT: replay click \"Canvas/Never\": no click handler is set");
  std::vector<std::string> kinds;
  for (const auto& e : rec.OfKind("input")) kinds.push_back(e["input"]);
  // Played order, not file order: the real-clock click at 0.15 precedes the pauses, and the
  // game-clock click at 0.12 comes last because the freeze held it back. It is recorded even
  // though no handler took it.
  EXPECT_EQ(kinds, (std::vector<std::string>{"key", "click", "pause", "pause", "click"}));
}

TEST_F(ReplayTest, KeyIsDownForExactlyOneFrame) {
  Play(R"({"inputs": [{"at": 0.1, "key": "Escape"}]})");
  int down = 0, held = 0;
  for (int i = 0; i < 20; ++i) {
    engine->Tick();
    down += Input::GetKeyDown("Escape");
    held += Input::GetKey("Escape");
  }
  // The key has to let go by itself on the next frame, since the replay entry has no release of
  // its own.
  EXPECT_EQ(down, 1);
  EXPECT_EQ(held, 1);
}

TEST_F(ReplayTest, MalformedReplayLogsOneLineAndPlaysNothing) {
  struct Case {
    const char* text;
    const char* where;
  };
  // Each message names the path of the offending value, with array entries counted from 0. Broken
  // JSON has no such path and gets a line and column instead; column 12 is the open bracket where
  // that text stops.
  const std::vector<Case> cases = {
      {R"([1, 2])", "/: expected an object with \"inputs\""},
      {R"({"inputs": {}})", "/inputs: expected an array"},
      {R"({"inputs": [{"key": "R"}]})", "/inputs/0: expected \"at\" (seconds)"},
      {R"({"inputs": [{"at": -1, "key": "R"}]})", "/inputs/0/at: expected a number of at least 0"},
      {R"({"inputs": [{"at": 0, "key": "R"}, {"at": 1, "swipe": {"from": [1], "to": [2, 2]}}]})",
       "/inputs/1/swipe/from: expected [x, y]"},
      {R"({"inputs": [{"at": 0, "swipe": {"from": [1, 1], "to": [2, 2], "space": "moon"}}]})",
       "/inputs/0/swipe/space: expected \"world\" or \"screen\""},
      {R"({"inputs": [{"at": 0, "swipe": {"from": [1, 1]}}]})", "/inputs/0/swipe: expected \"to\""},
      {R"({"inputs": [{"at": 0, "jump": true}]})",
       "/inputs/0/jump: unknown input (expected swipe, key, pause or click)"},
      {R"({"inputs": [{"at": 0, "key": "R", "pause": true}]})",
       "/inputs/0: expected exactly one of swipe, key, pause or click"},
      {R"({"inputs": [{"at": 0, "pause": "yes"}]})", "/inputs/0/pause: expected true or false"},
      {R"({"inputs": [{"at": 0, "key": ""}]})", "/inputs/0/key: expected a non-empty string"},
      {R"({"inputs": [{"at": 0, "key": "R", "clock": "wall"}]})",
       "/inputs/0/clock: expected \"game\" or \"real\""},
      {R"({"inputs": [)", "malformed JSON at line 1, column 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Cleared before Play, because the error is logged while Play runs.
    rec.Clear();
    Play(c.text);
    const std::string file = (dir / "replay.json").string();
    EXPECT_EQ(InputLines(),
              (std::vector<std::string>{Cat("INPUT: ", file, ": ", c.where, "; the replay plays nothing")}));
    // Long enough for the valid key at time 0 that precedes the bad swipe in one of the cases: a
    // single bad entry rejects the whole file, so even that key must stay silent.
    engine->RunSeconds(0.2);
    EXPECT_TRUE(rec.OfKind("input").empty());
    EXPECT_FALSE(Input::GetKey("R"));
    input = nullptr;
    // Play builds the new engine before its assignment frees the old one, so without this reset
    // two engines would exist at once.
    engine.reset();
  }
  rec.Clear();
  EngineConfig c;
  c.loadSettings = false;
  // Set up by hand because Play would create the file. Nothing is written under this name, so the
  // load has to report it missing.
  c.replayFile = (dir / "missing.json").string();
  engine = std::make_unique<Engine>(c);
  input = &engine->AddSystem(std::make_unique<InputSystem>(*engine));
  EXPECT_EQ(
      InputLines(),
      (std::vector<std::string>{Cat("INPUT: ", c.replayFile, ": file not found; the replay plays nothing")}));
}

}  // namespace
}  // namespace hs::test
