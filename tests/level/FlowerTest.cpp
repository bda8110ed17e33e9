// Flowers: collection through the Blob's trigger handler, timers that start at the first cut,
// the wilt of a timed flower, untimed flowers and the super flower.
#include "level/Blob.h"
#include "level/Flower.h"
#include "level/Universe.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/ui/Image.h"
#include "tests/level/LevelTestSupport.h"

#include <gtest/gtest.h>

namespace hs::test {
namespace {

class LevelFlower : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(le.Load("LevelFlowers"));
    le.Frames(2);
    u = Universe::instance.get();
    boy = le.Get<Blob>("BlobBoy");
    ASSERT_TRUE(u && boy);
  }
  /// The Boy's soft body enters the flower's trigger.
  void Touch(const std::string& flower) { boy->OnTriggerEnter2D(le.Get<Collider2D>(flower)); }

  LevelEngine le{LevelFixtureData(), 1.0 / 60.0};
  Universe* u = nullptr;
  Blob* boy = nullptr;
};

TEST_F(LevelFlower, TouchedTwiceCountsOnce) {
  Touch("Plain");
  Touch("Plain");
  EXPECT_EQ(u->countOfStars, 1);
  EXPECT_TRUE(le.Get<Flower>("Plain")->isStarCollected);
  EXPECT_EQ(le.Events("collect").size(), 1u);
}

TEST_F(LevelFlower, TheSuperFlowerSetsItsFlagAndNotTheCount) {
  Touch("Super");
  EXPECT_EQ(u->countOfStars, 0);
  EXPECT_TRUE(u->superStarCollected);
}

TEST_F(LevelFlower, AnUntimedFlowerHasAnEmptyRingAndIgnoresStartTimer) {
  auto* plain = le.Get<Flower>("Plain");
  ASSERT_TRUE(plain->scale);
  EXPECT_EQ(plain->scale->fillAmount, 0.0f);
  plain->go().SendMessage("StartTimer");
  u->CutedFirstTime();
  le.Run(1.0);
  EXPECT_EQ(plain->time, 0.5f);
  EXPECT_FALSE(plain->isStarCollected);
  for (const auto& e : le.Events("wilt")) EXPECT_NE(e["flower"], "Plain");
  Touch("Plain");
  EXPECT_EQ(u->countOfStars, 1);
}

TEST_F(LevelFlower, AFiveSecondFlowerTicksAboutTwoHundredFiftyTimesThenWilts) {
  auto* timed = le.Get<Flower>("Timed5");
  ASSERT_TRUE(timed->scale);
  EXPECT_NEAR(timed->s, 0.02f, 1e-7f);
  EXPECT_EQ(timed->full, 5.0f);
  EXPECT_EQ(timed->scale->fillAmount, 1.0f);
  // Nothing runs before the first cut.
  le.Run(0.5);
  EXPECT_EQ(timed->time, 5.0f);

  u->CutedFirstTime();
  const double started = le.now();
  int ticks = 0;
  float last = timed->time;
  while (le.Events("wilt").empty() && le.now() < started + 7.0) {
    le.Frames(1);
    if (timed->time != last) {
      ++ticks;
      last = timed->time;
    }
  }
  ASSERT_EQ(le.Events("wilt").size(), 1u);
  EXPECT_EQ(le.Events("wilt")[0]["flower"], "Timed5");
  // A tick is longer than a frame here, so every change of `time` is one tick; the final one sets
  // it to 0 from a value that single-precision rounding may leave a hair above it.
  EXPECT_GE(ticks, 250);
  EXPECT_LE(ticks, 252);
  EXPECT_NEAR(le.now() - started, 5.0, 0.1);
  EXPECT_EQ(timed->time, 0.0f);
  EXPECT_NEAR(timed->scale->fillAmount, 0.0f, 0.01f);
  EXPECT_TRUE(timed->isStarCollected);

  Touch("Timed5");
  EXPECT_EQ(u->countOfStars, 0);
  EXPECT_TRUE(le.Events("collect").empty());
}

TEST(LevelFlowerTimer, StartsAtTheFirstCutAndOnlyOnce) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelSwipe"));
  le.Frames(2);
  Input::SetTouchSupported(true);
  auto* timed = le.Get<Flower>("Timed");
  le.Run(1.5);
  EXPECT_EQ(timed->time, 1.0f);

  auto swipe = [&](float y) {
    Input::FeedTouchDown(1, Input::WorldToScreen({-2.0f, y}));
    le.Frames(1);
    Input::FeedTouchMove(1, Input::WorldToScreen({-0.7f, y}));
    le.Frames(1);
    Input::FeedTouchUp(1, Input::WorldToScreen({-0.7f, y}));
  };
  swipe(0.0f);
  const double cut = le.now();
  ASSERT_TRUE(Universe::instance->isCutedFirstTime);
  le.Run(0.2);
  EXPECT_LT(timed->time, 1.0f);
  swipe(0.1f);  // a second cut starts no second countdown
  ASSERT_TRUE(le.RunUntil("wilt", 2.0));
  EXPECT_NEAR(le.now() - cut, 1.0, 0.1);
}

}  // namespace
}  // namespace hs::test
