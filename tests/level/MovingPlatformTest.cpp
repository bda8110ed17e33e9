// Moving platforms on the LevelPlatforms fixture (one physics step a frame).
#include "level/MoveObjectByPoints.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SoftBody.h"
#include "tests/level/LevelTestSupport.h"

#include <gtest/gtest.h>

namespace hs::test {
namespace {

TEST(LevelPlatform, OneWayPointGivesBackAndForth) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelPlatforms"));
  GameObject* shuttle = le.Object("Shuttle");
  // Out to the way point, back to the start, out again; 1 s a leg at 2 units a second.
  std::vector<double> turns;
  bool out = true;
  while (turns.size() < 3 && le.now() < 6.0) {
    le.Frames(1);
    const float x = shuttle->position().x;
    if (out && x > 1.8f) {
      turns.push_back(le.now());
      out = false;
    } else if (!out && x < 0.2f) {
      turns.push_back(le.now());
      out = true;
    }
    EXPECT_GT(x, -0.1f);
    EXPECT_LT(x, 2.1f);
  }
  ASSERT_EQ(turns.size(), 3u);
  EXPECT_NEAR(turns[1] - turns[0], 1.2, 0.2);
  EXPECT_NEAR(turns[2] - turns[1], 1.2, 0.2);
}

TEST(LevelPlatform, ARestingPlatformCreepsUpAndRightEveryStep) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelPlatforms"));
  le.Frames(3);
  auto* mover = le.Get<MoveObjectByPoints>("Resting");
  ASSERT_TRUE(mover->inPont);
  const Vec2 from = mover->go().position();
  le.Frames(50);
  const Vec2 moved = mover->go().position() - from;
  EXPECT_NEAR(moved.x, 0.05f, 1e-4f);
  EXPECT_NEAR(moved.y, 0.05f, 1e-4f);
  EXPECT_EQ(mover->velocity, (Vec2{0.0f, 0.0f}));
}

class LevelPlatformIdle : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelPlatformIdle, WithoutWayPointsItNeverMoves) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelPlatforms"));
  GameObject* platform = le.Object(GetParam());
  const Vec2 start = platform->position();
  EXPECT_TRUE(platform->GetComponent<MoveObjectByPoints>()->points.empty());
  le.Run(1.0);
  EXPECT_EQ(platform->position(), start);
}

INSTANTIATE_TEST_SUITE_P(LevelLists, LevelPlatformIdle, ::testing::Values("Still", "Lost"),
                         [](const auto& p) { return std::string(p.param); });

// A blob resting on a platform that runs at the prefab's own speed and rests stays on it: on a
// level leg, a lift and a triangle, for ten seconds, never further from the middle than the
// platform's half length and never below its top.
struct RideCase {
  const char* platform;
};

void PrintTo(const RideCase& c, std::ostream* os) { *os << c.platform; }

class LevelPlatformRide : public ::testing::TestWithParam<RideCase> {};

TEST_P(LevelPlatformRide, CarriesTheBlobRestingOnItForTenSeconds) {
  const std::string name = GetParam().platform;
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelCarry"));
  le.Frames(2);
  GameObject* platform = le.Object(name);
  auto* rider = le.Get<SoftBody>(name + "Rider");
  ASSERT_TRUE(platform && rider);
  const float halfLength = 0.8f;  // the prefab is 1.6 long
  float worstOffset = 0.0f;
  float travelled = 0.0f;
  Vec2 last = platform->position();
  while (le.now() < 10.0) {
    le.Frames(1);
    ASSERT_TRUE(rider->centralBody()) << name << ": the rider popped at " << le.now();
    const Vec2 centre = rider->centralBody()->position();
    const Vec2 p = platform->position();
    travelled += (p - last).Length();
    last = p;
    worstOffset = std::max(worstOffset, std::abs(centre.x - p.x));
    ASSERT_GT(centre.y, p.y) << name << ": the rider fell off at " << le.now();
  }
  EXPECT_LT(worstOffset, halfLength) << name;
  EXPECT_GT(travelled, 8.0f) << name << ": the platform hardly moved";
}

INSTANTIATE_TEST_SUITE_P(LevelRides, LevelPlatformRide,
                         ::testing::Values(RideCase{"Slide"}, RideCase{"Lift"}, RideCase{"Tour"}),
                         [](const auto& p) { return std::string(p.param.platform); });

// The shipped level with a Girl on a moving platform waits for the player: left alone for twenty
// seconds (several trips of its platform), nothing pops.
TEST(LevelPlatform, LevelOneSixWaitsForThePlayer) {
  LevelEngine le;
  ASSERT_TRUE(le.Load("Level_1_6"));
  le.Run(20.0);
  EXPECT_TRUE(le.Events("pop").empty());
  EXPECT_TRUE(le.Events("lose").empty());
}

}  // namespace
}  // namespace hs::test
