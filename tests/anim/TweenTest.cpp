// Tweens of an object's world x, advanced by the animation system of a real engine.
#include "platform/anim/Tween.h"
#include "tests/anim/AnimTestSupport.h"

#include <gtest/gtest.h>

namespace hs::test {
namespace {

// Besides the two ends and the middle of each curve, inputs outside 0 to 1 must give the end
// values, so an overlong last step cannot run past the target.
TEST(TweenEase, EveryEaseRunsFromZeroToOneThroughItsCurve) {
  struct Case {
    Ease ease;
    float middle;
  };
  // Worked middles at t = 0.5: InQuad is 0.5 squared, 0.25; OutQuad is 1 - 0.25 = 0.75; OutCubic
  // is 1 - 0.125 = 0.875. OutBack passes 1 on its way and comes back, so results above 1 are valid
  // and only the input may be clamped.
  const Case cases[] = {{Ease::Linear, 0.5f},    {Ease::InQuad, 0.25f},    {Ease::OutQuad, 0.75f},
                        {Ease::InOutQuad, 0.5f}, {Ease::OutCubic, 0.875f}, {Ease::OutBack, 1.0876975f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_FLOAT_EQ(Tween::Evaluate(c.ease, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Tween::Evaluate(c.ease, 1.0f), 1.0f);
    EXPECT_NEAR(Tween::Evaluate(c.ease, 0.5f), c.middle, 1e-5f);
    EXPECT_FLOAT_EQ(Tween::Evaluate(c.ease, -1.0f), 0.0f) << "clamped below";
    EXPECT_FLOAT_EQ(Tween::Evaluate(c.ease, 2.0f), 1.0f) << "clamped above";
  }
}

class TweenTest : public ::testing::Test {
 protected:
  AnimWorld w;
  // Each call builds its own row, so destroying one plate's parent leaves the other plates alone.
  // With the row at x 10 and scale 2, world x 0 is local x -5; code that wrote the target as a
  // local x would land elsewhere.
  GameObject* MakePlate(float x, float y) {
    // A child of a moved and scaled parent: the tween works in world x.
    GameObject* row = w.engine.CreateObject("Row");
    row->SetLocalPosition({10.0f, 1.0f});
    row->SetLocalScale({2.0f, 2.0f});
    GameObject* plate = w.engine.CreateChild("Plate", row);
    plate->SetPosition({x, y});
    return plate;
  }
};

TEST_F(TweenTest, MoveXReachesItsTargetAndCompletesOnce) {
  GameObject* plate = MakePlate(0.0f, 3.0f);
  int done = 0;
  Tween::MoveX(plate, 6.0f, 0.5f, Ease::Linear, [&] { ++done; });
  EXPECT_TRUE(Tween::IsTweening(plate));
  // Half of the 0.5 s duration on a linear ease gives half the distance, 3 of 6.
  w.engine.RunSeconds(0.25);
  EXPECT_NEAR(plate->position().x, 3.0f, 1e-3f);
  EXPECT_EQ(done, 0);
  // This runs to 0.75 s, past the end, so the exact 6 shows that the last step lands on the
  // target. The further run below shows that the callback does not repeat.
  w.engine.RunSeconds(0.5);
  EXPECT_FLOAT_EQ(plate->position().x, 6.0f);
  EXPECT_NEAR(plate->position().y, 3.0f, 1e-5f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(Tween::IsTweening(plate));
  w.engine.RunSeconds(0.5);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, ScaledTweensFreezeWithTheGameAndUnscaledOnesDoNot) {
  GameObject* scaled = MakePlate(0.0f, 0.0f);
  GameObject* unscaled = MakePlate(0.0f, 0.0f);
  w.engine.time().timeScale = 0.0f;
  Tween::MoveX(scaled, 1.0f, 0.2f);
  // The final argument makes this tween ignore timeScale, so it finishes while the scale is 0 and
  // the other one waits at its start.
  Tween::MoveX(unscaled, 1.0f, 0.2f, Ease::OutQuad, {}, true);
  w.engine.RunSeconds(0.5);
  EXPECT_FLOAT_EQ(scaled->position().x, 0.0f);
  EXPECT_FLOAT_EQ(unscaled->position().x, 1.0f);
  w.engine.time().timeScale = 1.0f;
  w.engine.RunSeconds(0.5);
  EXPECT_FLOAT_EQ(scaled->position().x, 1.0f);
}

TEST_F(TweenTest, ANewTweenReplacesTheRunningOneAndKillStopsWhereItIs) {
  GameObject* plate = MakePlate(0.0f, 0.0f);
  int first = 0, second = 0;
  Tween::MoveX(plate, 5.0f, 1.0f, Ease::Linear, [&] { ++first; });
  w.engine.RunSeconds(0.2);
  const float at = plate->position().x;
  // A linear move to 5 in 1 s is near 1.0 after 0.2 s; the loose bound leaves room for frame
  // steps.
  EXPECT_GT(at, 0.5f);
  Tween::MoveX(plate, -1.0f, 0.3f, Ease::OutCubic, [&] { ++second; });
  // Long enough for both durations: had the first tween survived, it would have ended in this time
  // and raised its counter.
  w.engine.RunSeconds(2.0);
  EXPECT_FLOAT_EQ(plate->position().x, -1.0f);
  EXPECT_EQ(first, 0) << "a replaced tween never completes";
  EXPECT_EQ(second, 1);

  int killed = 0;
  Tween::MoveX(plate, 4.0f, 1.0f, Ease::Linear, [&] { ++killed; });
  w.engine.RunSeconds(0.5);
  Tween::Kill(plate);
  const float stopped = plate->position().x;
  // This tween starts from -1, so halfway to 4 it is near 1.5, clear of both bounds.
  EXPECT_GT(stopped, 0.0f);
  EXPECT_LT(stopped, 4.0f);
  EXPECT_FALSE(Tween::IsTweening(plate));
  w.engine.RunSeconds(1.0);
  EXPECT_FLOAT_EQ(plate->position().x, stopped);
  EXPECT_EQ(killed, 0);
}

TEST_F(TweenTest, ATweenDiesWithItsObject) {
  GameObject* plate = MakePlate(0.0f, 0.0f);
  GameObject* other = MakePlate(0.0f, 0.0f);
  int done = 0, otherDone = 0;
  Tween::MoveX(plate, 5.0f, 0.5f, Ease::Linear, [&] { ++done; });
  Tween::MoveX(other, 5.0f, 0.5f, Ease::Linear, [&] { ++otherDone; });
  w.engine.RunSeconds(0.1);
  // Destroying the row takes the plate with it in mid-tween. The plate pointer is dead from here
  // on, so only the counters are checked.
  w.engine.Destroy(plate->parent());
  w.engine.RunSeconds(1.0);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(otherDone, 1) << "the other object's tween is not disturbed";
}

TEST_F(TweenTest, ACompletionCallMayStartTheNextTween) {
  GameObject* plate = MakePlate(0.0f, 0.0f);
  std::vector<std::string> calls;
  // The second tween starts on the same object from inside the first one's completion. If clearing
  // the finished tween also removed the new one, "back" would never be recorded. Both legs take
  // 0.4 s of the 1 s run.
  Tween::MoveX(plate, 2.0f, 0.2f, Ease::InOutQuad, [&] {
    calls.push_back("there");
    Tween::MoveX(plate, 0.0f, 0.2f, Ease::OutBack, [&] { calls.push_back("back"); });
  });
  w.engine.RunSeconds(1.0);
  EXPECT_EQ(calls, (std::vector<std::string>{"there", "back"}));
  EXPECT_FLOAT_EQ(plate->position().x, 0.0f);
  EXPECT_FALSE(Tween::IsTweening(plate));
}

}  // namespace
}  // namespace hs::test
