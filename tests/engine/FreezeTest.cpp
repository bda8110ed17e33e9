// Freezing game time: one owner, many reasons. Game time runs only while no reason holds, and
// the time scale that comes back is the normal one, whoever set what in between.
#include "platform/engine/EventLog.h"
#include "platform/engine/Time.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace hs::test {
namespace {

// One call to Set and the state it must leave. hold is both the value passed in and what
// holds(reason) must answer afterwards, while frozenAfter covers all reasons together.
struct FreezeStep {
  const char* what;
  FreezeReason reason;
  bool hold;
  bool frozenAfter;
};

// The steps run on one engine and build on each other, so their order matters. Reasons are flags,
// not counts: the pause menu opens twice and a single close releases it, and ending a reason that
// no longer holds changes nothing. When the video ends, the rate dialog still holds, so the game
// stays frozen until that closes too.
TEST(GameFreezeTest, OneReasonEndingNeverUnfreezesAnother) {
  Engine engine(FixtureConfig());
  GameFreeze& freeze = engine.freeze();
  const FreezeStep steps[] = {
      {"a video starts", FreezeReason::RewardedVideo, true, true},
      {"the window loses the focus", FreezeReason::FocusLost, true, true},
      {"the focus comes back", FreezeReason::FocusLost, false, true},
      {"the focus comes back twice", FreezeReason::FocusLost, false, true},
      {"the rate dialog opens", FreezeReason::RateDialog, true, true},
      {"the video ends", FreezeReason::RewardedVideo, false, true},
      {"the video ends again", FreezeReason::RewardedVideo, false, true},
      {"the rate dialog closes", FreezeReason::RateDialog, false, false},
      {"a pause menu opens", FreezeReason::PauseMenu, true, true},
      {"it opens again", FreezeReason::PauseMenu, true, true},
      {"it closes once", FreezeReason::PauseMenu, false, false},
  };
  for (const FreezeStep& s : steps) {
    freeze.Set(s.reason, s.hold);
    EXPECT_EQ(freeze.holds(s.reason), s.hold) << s.what;
    EXPECT_EQ(freeze.frozen(), s.frozenAfter) << s.what;
    EXPECT_EQ(Time::timeScale(), s.frozenAfter ? 0.0f : 1.0f) << s.what;
  }
}

TEST(GameFreezeTest, TheNormalScaleComesBackAndSettingAScaleNeverUnfreezes) {
  Engine engine(FixtureConfig());
  Time::SetTimeScale(0.5f);
  engine.freeze().Hold(FreezeReason::RewardedVideo);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // The new scale is only remembered: the scale in force reads 0 until the release, and
  // normalTimeScale() already gives 2.
  Time::SetTimeScale(2.0f);  // somebody "restores" the time scale while the video still shows
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the game stays frozen";
  EXPECT_EQ(engine.freeze().normalTimeScale(), 2.0f);
  engine.freeze().Release(FreezeReason::RewardedVideo);
  EXPECT_EQ(Time::timeScale(), 2.0f) << "the last normal scale comes back";
  // No reason holds any more, so the 0 read next comes from the clamping of -3 and not from a
  // freeze.
  Time::SetTimeScale(-3.0f);
  EXPECT_EQ(Time::timeScale(), 0.0f) << "negative scales count as 0";
}

TEST(GameFreezeTest, TheRateDialogAloneKeepsTheSoundGoing) {
  Engine engine(FixtureConfig());
  GameFreeze& freeze = engine.freeze();
  freeze.Hold(FreezeReason::RateDialog);
  EXPECT_FALSE(freeze.soundPaused());
  // The rate dialog stays held throughout, and each other reason is released before the next is
  // tried, so each must silence the sound by itself and give it back.
  for (FreezeReason silencing :
       {FreezeReason::FocusLost, FreezeReason::RewardedVideo, FreezeReason::PauseMenu, FreezeReason::Editing}) {
    freeze.Hold(silencing);
    EXPECT_TRUE(freeze.soundPaused()) << FreezeReasonName(silencing);
    freeze.Release(silencing);
    EXPECT_FALSE(freeze.soundPaused()) << FreezeReasonName(silencing);
  }
}

// The way a minimised window reaches the game: an application pause holds FocusLost until the
// resume, game time stands still meanwhile, and real time goes on.
TEST(GameFreezeTest, AnApplicationPauseFreezesGameTimeUntilTheResume) {
  Engine engine(FixtureConfig());
  // Listens from before the pause, so that it catches both the freeze and its end.
  EventRecorder rec;
  engine.RunFrames(30);
  const double gameBefore = engine.time().time;
  const double realBefore = engine.time().unscaledTime;
  const double stepsBefore = engine.time().fixedTime;
  engine.SetApplicationPaused(true);
  EXPECT_TRUE(engine.freeze().holds(FreezeReason::FocusLost));
  // 120 frames of 1/60 s are the 2 s that the unscaled clock must gain while the other two stand
  // still.
  engine.RunFrames(120);
  EXPECT_DOUBLE_EQ(engine.time().time, gameBefore) << "two seconds minimised: no game time passed";
  EXPECT_DOUBLE_EQ(engine.time().fixedTime, stepsBefore) << "and no physics step ran";
  EXPECT_NEAR(engine.time().unscaledTime - realBefore, 2.0, 1e-9);
  engine.SetApplicationPaused(false);
  engine.RunFrames(30);
  // Only the 30 frames after the resume count: 30/60 = 0.5 s on top of the time before the pause.
  EXPECT_NEAR(engine.time().time, gameBefore + 0.5, 1e-9);
  const auto freezes = rec.OfKind("freeze");
  ASSERT_EQ(freezes.size(), 2u);
  EXPECT_EQ(freezes[0]["reason"], "FocusLost");
  EXPECT_EQ(freezes[0]["frozen"], true);
  EXPECT_EQ(freezes[1]["frozen"], false);
}

TEST(GameFreezeTest, AResumeDoesNotEndAFreezeThatWasThereBefore) {
  Engine engine(FixtureConfig());
  // Held before the first frame, so game time must still be exactly 0 at the end. The pause and
  // resume add and remove FocusLost only.
  engine.freeze().Hold(FreezeReason::RateDialog);
  engine.SetApplicationPaused(true);
  engine.SetApplicationPaused(false);
  engine.RunFrames(60);
  EXPECT_EQ(engine.time().time, 0.0) << "the dialog still freezes the game";
}

}  // namespace
}  // namespace hs::test
