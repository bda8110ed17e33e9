// The level controller alone (no game manager): the win a second after the blobs meet, a blob
// leaving the level, wind and ambience, the R key, and the Blob's eye angle.
#include "level/Background.h"
#include "level/Blob.h"
#include "level/Burst.h"
#include "level/Hint.h"
#include "level/Universe.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SoftBody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SoftSpriteRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/level/LevelTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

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

// After a win the camera glides to the hearts; the far background follows it half as far (the
// shared one through its camera, a level's own backdrop on its own), never beyond its picture,
// and is back home once the level is gone.
TEST(LevelController, TheFarBackgroundFollowsTheGlideHalfAsFar) {
  LevelEngine le(LevelFixtureData());
  // The shared far background of the main scene, which outlives the level.
  GameObject* far = le.engine().CreateObject("BackgroundCamera");
  far->SetPosition({0.0f, 0.0f});
  auto* farCamera = far->AddComponent<Camera>();
  farCamera->orthographicSize = 4.8f;
  auto* background = far->AddComponent<Background>();
  background->extent = {5.4f, 7.2f};
  le.engine().scenes().DontDestroyOnLoad(far);
  ASSERT_TRUE(le.Load("LevelMeet"));
  le.Frames(1);
  Universe* u = Universe::instance.get();
  GameObject* backdrop = u->go().Find("Backdrop");
  ASSERT_NE(backdrop, nullptr);
  const Vec2 cameraStart = u->go().position();
  ASSERT_TRUE(le.RunUntil("win", 3.0));
  le.Run(2.0);
  const Vec2 moved = u->go().position() - cameraStart;
  ASSERT_GT(moved.Length(), 1.0f) << "the camera glided";
  EXPECT_LT(Vec2::Distance(far->position(), moved * 0.5f), 0.02f);
  EXPECT_LT(Vec2::Distance(backdrop->position(), cameraStart + moved * 0.5f), 0.02f);
  // However far the glide went, the background's view stays inside its picture.
  const Vec2 half{farCamera->orthographicSize * farCamera->aspect(), farCamera->orthographicSize};
  EXPECT_LE(std::abs(far->position().x) + half.x, 5.4f + 1e-4f);
  EXPECT_LE(std::abs(far->position().y) + half.y, 7.2f + 1e-4f);
  EXPECT_NEAR(Background::Reach({1.0f, -9.0f}, {5.4f, 7.2f}, {2.7f, 4.8f}).y, -2.4f, 1e-5f);
  ASSERT_TRUE(le.Load("LevelCalm"));
  le.Frames(2);
  EXPECT_EQ(far->position(), (Vec2{0.0f, 0.0f})) << "home again for the next level";
  EXPECT_FLOAT_EQ(farCamera->orthographicSize, 4.8f);
}

// The hint's colour shows: it tints the swipe trace the player sees (not a speck), and leaves the
// opacity to the hint's fade.
TEST(LevelController, TheHintColourTintsItsTrace) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelHint"));
  le.Frames(3);
  auto* hint = le.Get<Hint>("Hint");
  ASSERT_NE(hint, nullptr);
  auto* trace = le.Object("Hint")->Find("Trace")->GetComponent<SpriteRenderer>();
  ASSERT_NE(trace, nullptr);
  EXPECT_EQ(hint->rend.get(), trace);
  const Color c = trace->color;
  EXPECT_NEAR(c.r, hint->color.r, 1e-3f);
  EXPECT_NEAR(c.g, hint->color.g, 1e-3f);
  EXPECT_NEAR(c.b, hint->color.b, 1e-3f);
  EXPECT_GT(trace->size.x, 1.0f) << "big enough to be seen";
}

// A blob whose centre leaves the level is lost (the same loss a spike gives), soon after it went:
// past the camera's first view at the sides and the bottom, or past the bounds a scene sets. The
// top of the camera's view is open: a blob thrown up falls back and is lost only below.
struct Leave {
  const char* name;
  const char* scene;
  Vec2 start;
  Vec2 velocity;
  Vec2 lo;  // the edges the blob is timed against (just inside the scene's own bounds, whose
  Vec2 hi;  // crossing reloads the scene in the same frame)
};

void PrintTo(const Leave& c, std::ostream* os) { *os << c.name; }

constexpr float kOpen = std::numeric_limits<float>::infinity();

class LevelLeave : public ::testing::TestWithParam<Leave> {};

TEST_P(LevelLeave, LosesWithinTwoSecondsOfLeaving) {
  const Leave& c = GetParam();
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load(c.scene));
  le.Frames(1);
  Ref<SoftBody> soft = le.Get<SoftBody>("BlobBoy");
  ASSERT_TRUE(soft);
  soft->MoveTo(c.start, true);
  soft->SetVelocity(c.velocity);
  double left = -1.0;
  double highest = c.start.y;
  while (le.now() < 6.0 && le.Events("lose").empty()) {
    le.Frames(1);
    if (!soft) break;  // the loss reloaded the scene
    Rigidbody2D* centre = soft->centralBody();
    ASSERT_NE(centre, nullptr);
    const Vec2 p = centre->position();
    highest = std::max(highest, static_cast<double>(p.y));
    const bool outside = p.x < c.lo.x || p.x > c.hi.x || p.y < c.lo.y || p.y > c.hi.y;
    if (outside && left < 0.0) left = le.now();
  }
  const auto lose = le.Events("lose");
  ASSERT_EQ(lose.size(), 1u) << "no loss within 6 s";
  EXPECT_EQ(lose[0]["reason"], "out_of_bounds");
  EXPECT_EQ(lose[0]["blob"], "BlobBoy");
  ASSERT_GE(left, 0.0) << "lost while inside the level";
  EXPECT_LE(lose[0]["t"].get<double>() - left, 2.0);
  le.Frames(3);
  EXPECT_EQ(le.Events("level_started").size(), 2u) << "the level restarts";
  EXPECT_TRUE(le.Events("pop").empty()) << "nothing to pop off screen";
  if (c.hi.y != kOpen) {
    EXPECT_LT(highest, c.hi.y + 0.5) << "lost as it crossed the top, not at the top of its flight";
  }
}

INSTANTIATE_TEST_SUITE_P(
    LevelBounds, LevelLeave,
    ::testing::Values(Leave{"DroppedPastTheBottom", "LevelLoose", {1.5f, 3.0f}, {0.0f, 0.0f}, {-2.7f, -4.8f}, {2.7f, kOpen}},
                      Leave{"FlungOffTheSide", "LevelLoose", {2.0f, 2.0f}, {5.0f, 2.0f}, {-2.7f, -4.8f}, {2.7f, kOpen}},
                      Leave{"ThrownUpFallsBackThenOut", "LevelLoose", {0.0f, 0.0f}, {0.0f, 14.0f}, {-2.7f, -4.8f}, {2.7f, kOpen}},
                      Leave{"PastTheTopTheSceneSets", "LevelFenced", {0.0f, 0.0f}, {0.0f, 9.0f}, {-3.0f, -20.0f}, {3.0f, 1.9f}},
                      // Bounds given back to front are refused: the camera's view holds.
                      Leave{"BackwardsBoundsGiveTheView", "LevelFencedBackwards", {1.5f, 3.0f}, {0.0f, 0.0f}, {-2.7f, -4.8f}, {2.7f, kOpen}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LevelController, ASpikeLossSaysItWasAPop) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelMeet"));
  le.Frames(1);
  Collision2D spike;
  spike.gameObject = le.Object("Spike");
  le.Get<Blob>("BlobGirl")->OnCollisionEnter2D(spike);
  ASSERT_TRUE(le.RunUntil("lose", 2.0));
  EXPECT_EQ(le.Events("lose")[0]["reason"], "popped");
}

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

// The blobs' art stays upright as they roll, so the face drawn over it (which never turns) keeps
// the tuft and the bow above it.
TEST(LevelBlob, TheBodyArtStaysUprightUnderTheFace) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelMeet"));
  le.Frames(1);
  for (const char* name : {"BlobBoy", "BlobGirl"}) {
    auto* body = le.Get<SoftSpriteRenderer>(name);
    ASSERT_NE(body, nullptr) << name;
    EXPECT_TRUE(body->upright) << name;
  }
}

// A pop leaves nothing of the blob drawn, only its splash: the jelly splats out and is gone in
// under half a second, and the droplets fly out from where the blob was and fade.
TEST(LevelBlob, APopHidesTheBlobAndSplashes) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelMeet"));
  le.Frames(2);
  GameObject* girl = le.Object("BlobGirl");
  girl->GetComponent<Blob>()->DoDead();
  le.Frames(1);
  for (auto* r : girl->GetComponentsInChildren<Renderer>(true)) {
    EXPECT_FALSE(r->enabled()) << r->go().Path() << " is still drawn";
  }
  auto bursts = le.engine().FindObjectsOfType<Burst>();
  ASSERT_EQ(bursts.size(), 1u);
  GameObject* burst = &bursts[0]->go();
  auto* drops = burst->GetComponent<ParticleSystem>();
  ASSERT_NE(drops, nullptr);
  EXPECT_GE(drops->particleCount(), 16);
  ASSERT_FALSE(drops->colorOverLifetime.empty());
  EXPECT_LT(drops->colorOverLifetime.back().color.a, 0.05f) << "droplets fade out";
  le.Run(0.45);
  auto* splash = burst->Find("Splash")->GetComponent<SpriteRenderer>();
  EXPECT_LT(splash->color.a, 0.05f) << "the splat is gone";
  EXPECT_GT(drops->particleCount(), 0);
  float farthest = 0.0f;  // the droplets live in the burst's own space, centred where the blob was
  for (const auto& p : drops->particles()) farthest = std::max(farthest, p.position.Length());
  EXPECT_GT(farthest, 0.8f) << "droplets flew out";
}

}  // namespace
}  // namespace hs::test
