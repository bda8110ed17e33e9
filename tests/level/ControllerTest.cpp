// The level controller alone (no game manager): the win a second after the blobs meet, wind and
// ambience, the R key, and the Blob's eye angle.
#include "level/Blob.h"
#include "level/Universe.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "tests/level/LevelTestSupport.h"

#include <gtest/gtest.h>

namespace hs::test {
namespace {

TEST(LevelController, TheWinComesASecondAfterTheBlobsMeetAndASpikeMeanwhileIsIgnored) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelMeet"));
  le.Frames(1);
  Universe* u = Universe::instance.get();
  const Vec2 cameraStart = u->go().position();
  ASSERT_TRUE(le.RunUntil("win", 3.0));
  ASSERT_EQ(le.Events("connect").size(), 1u);
  EXPECT_EQ(le.Events("connect")[0]["frame"], le.Events("win")[0]["frame"]);
  EXPECT_TRUE(u->isWin);
  EXPECT_TRUE(u->isCheking);
  GameObject* hearts = le.engine().FindWithTag("Hearts");
  ASSERT_NE(hearts, nullptr);
  const double won = le.now();

  // The Boy lands on a spike within the second: he pops, his burst raises the loss flag.
  Collision2D spike;
  spike.gameObject = le.Object("Spike");
  le.Get<Blob>("BlobBoy")->OnCollisionEnter2D(spike);
  EXPECT_EQ(le.Events("pop").size(), 1u);
  le.Run(0.9);
  EXPECT_TRUE(u->isLose);
  EXPECT_TRUE(le.engine().HasDelayedCall(u, "Win"));
  le.Run(0.15);
  EXPECT_FALSE(le.engine().HasDelayedCall(u, "Win"));
  le.Run(1.0);
  EXPECT_TRUE(le.Events("lose").empty());
  EXPECT_EQ(Universe::instance.get(), u);  // no restart
  EXPECT_EQ(le.Events("level_started").size(), 1u);
  // Meanwhile the camera glides toward the hearts.
  const Vec2 target = hearts->position() + Vec2{0.0f, 0.5f};
  EXPECT_LT(Vec2::Distance(u->go().position(), target), Vec2::Distance(cameraStart, target) * 0.5f);
  EXPECT_GT(le.now() - won, 2.0);
}

struct Weather {
  const char* scene;
  float windX;
  const char* ambient;
};

void PrintTo(const Weather& w, std::ostream* os) { *os << w.scene; }

class LevelWeather : public ::testing::TestWithParam<Weather> {};

TEST_P(LevelWeather, WindIsSidewaysGravityAndRainWinsTheAmbience) {
  const Weather& w = GetParam();
  LevelEngine le(LevelFixtureData());
  ASSERT_NE(le.engine().InstantiatePrefab("SoundManager", {0.0f, 0.0f}), nullptr);
  Physics2D::SetGravity({7.0f, -9.81f});  // what an earlier level may have left
  ASSERT_TRUE(le.Load(w.scene));
  le.Frames(1);
  EXPECT_FLOAT_EQ(Physics2D::gravity().x, w.windX);
  EXPECT_FLOAT_EQ(Physics2D::gravity().y, -9.81f);
  const auto ambient = le.Events("ambient");
  ASSERT_FALSE(ambient.empty());
  EXPECT_EQ(ambient.back()["clip"], w.ambient);
  for (const auto& e : ambient) EXPECT_TRUE(e["clip"] == w.ambient || e["clip"] == "stop") << e.dump();
}

INSTANTIATE_TEST_SUITE_P(LevelScenes, LevelWeather,
                         ::testing::Values(Weather{"LevelWindRain", -2.5f, "rain"},
                                           Weather{"LevelWind", 3.0f, "wind"},
                                           Weather{"LevelRain", 0.0f, "rain"},
                                           Weather{"LevelCalm", 0.0f, "stop"}),
                         [](const auto& p) { return std::string(p.param.scene); });

TEST(LevelController, ACalmLevelAfterAWindyOneHasNoWind) {
  LevelEngine le(LevelFixtureData());
  ASSERT_NE(le.engine().InstantiatePrefab("SoundManager", {0.0f, 0.0f}), nullptr);
  ASSERT_TRUE(le.Load("LevelWind"));
  le.Frames(1);
  EXPECT_FLOAT_EQ(Physics2D::gravity().x, 3.0f);
  ASSERT_TRUE(le.Load("LevelCalm"));
  le.Frames(1);
  EXPECT_FLOAT_EQ(Physics2D::gravity().x, 0.0f);
  EXPECT_EQ(le.Events("ambient").back()["clip"], "stop");
}

TEST(LevelController, AloneTheRKeyRestartsTheScene) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelCalm"));
  le.Frames(2);
  Ref<Universe> first = Universe::instance.get();
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->standAlone());
  Input::FeedKey("R", true);
  le.Frames(1);
  Input::FeedKey("R", false);
  le.Frames(3);
  EXPECT_FALSE(first);  // gone with its scene
  ASSERT_TRUE(Universe::instance);
  EXPECT_EQ(le.engine().scenes().GetActiveScene()->name(), "LevelCalm");
  EXPECT_EQ(le.Events("level_started").size(), 2u);
}

struct Angle {
  const char* name;
  Vec2 to;
  float degrees;
};

void PrintTo(const Angle& a, std::ostream* os) { *os << a.name << " (" << a.degrees << " degrees)"; }

class LevelBlobEye : public ::testing::TestWithParam<Angle> {};

TEST_P(LevelBlobEye, AngleBetweenPoints) {
  const Vec2 from{1.0f, 2.0f};
  EXPECT_NEAR(Blob::AngleBetweenPoints(from, from + GetParam().to), GetParam().degrees, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(LevelPartners, LevelBlobEye,
                         ::testing::Values(Angle{"Right", {3.0f, 0.0f}, 0.0f},
                                           Angle{"Above", {0.0f, 2.0f}, 90.0f},
                                           Angle{"Below", {0.0f, -2.0f}, -90.0f},
                                           Angle{"Left", {-3.0f, 0.0f}, 180.0f},
                                           Angle{"LowerLeft", {-1.0f, -1.0f}, -135.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(LevelBlob, TheEyesLookAtThePartner) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelMeet"));
  le.Frames(3);
  // The Girl is straight below the Boy, the Boy straight above her.
  EXPECT_NEAR(le.Object("BlobBoy")->Find("Eyes/Look")->rotation(), -90.0f, 2.0f);
  EXPECT_NEAR(le.Object("BlobGirl")->Find("Eyes/Look")->rotation(), 90.0f, 2.0f);
}

}  // namespace
}  // namespace hs::test
