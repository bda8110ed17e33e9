// Ropes that do not stretch: a blob on a rope of links holds the rope's length at rest and while
// swinging, with the shipped physics settings.
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SoftBody.h"
#include "tests/physics/PhysicsTestSupport.h"
#include "tests/storage/StorageTestSupport.h"
#include "platform/engine/Scene.h"
#include "platform/engine/DataPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>
#include <set>
#include <utility>

namespace hs::test {
namespace {

TEST(RopeSceneTest, BlobHangingFromAHookByARopeEndsWithinFivePercentOfTheRopeLength) {
  PhysicsFixture f;
  ASSERT_TRUE(f.Load("HangingBlob"));
  GameObject* hook = f.engine().Find("Hook");
  GameObject* blob = f.engine().Find("BlobBoy");
  ASSERT_TRUE(hook && blob);
  // The rope's length from the data: 9 spacings of 0.55 between 10 links, then 0.6 to the blob.
  const float length = 9 * 0.55f + 0.6f;
  f.engine().RunSeconds(5.0);
  const float hanging = Vec2::Distance(hook->position(), blob->position());
  EXPECT_NEAR(hanging / length, 1.0f, 0.05f);
  EXPECT_LT(blob->position().y, hook->position().y - 0.9f * length) << "it hangs below the hook";
  // Hanging by its centre, the blob keeps its shape: no collapse, no inversion, no jitter.
  auto* soft = blob->GetComponent<SoftBody>();
  EXPECT_NEAR(soft->CurrentArea() / soft->RestArea(), 1.0f, 0.05f);
  const auto ring = soft->RingPoints();
  const Vec2 c = soft->RingCentre();
  for (size_t i = 0; i < ring.size(); ++i) {
    EXPECT_GT(Vec2::Cross(ring[i] - c, ring[(i + 1) % ring.size()] - c), 0.0f) << i;
  }
  f.engine().RunSeconds(0.5);
  const auto later = soft->RingPoints();
  for (size_t i = 0; i < ring.size(); ++i) EXPECT_LT(Vec2::Distance(ring[i], later[i]), 0.002f) << i;
}

TEST(RopeSceneTest, RopesHoldTheirLengthAtRestAndWhileSwinging) {
  struct Case {
    int links;
    const char* blob;
  };
  for (const Case& c :
       {Case{6, "Blob"}, Case{10, "Blob"}, Case{20, "Blob"}, Case{6, "HeavyBlob"}, Case{20, "HeavyBlob"}}) {
    SCOPED_TRACE(Cat(c.links, " links, ", c.blob));
    PhysicsFixture f;
    GameObject* hook = f.engine().InstantiatePrefab("Hook", {0, 8}, 0, nullptr);
    GameObject* blob =
        f.engine().InstantiatePrefab(c.blob, {0, 8.0f - static_cast<float>(c.links / 2) - 0.5f}, 0, nullptr);
    const Rope rope = BuildRope(f.engine(), hook, blob, c.links);
    f.engine().RunSeconds(5.0);
    EXPECT_NEAR(Vec2::Distance(hook->position(), blob->position()) / rope.length, 1.0f, 0.05f) << "at rest";
    // A hard push sideways: the swing must not pull the rope long.
    blob->GetComponent<SoftBody>()->SetVelocity({7, 0});
    float longest = 0.0f;
    for (int i = 0; i < 300; ++i) {
      f.engine().Tick();
      longest = std::max(longest, Vec2::Distance(hook->position(), blob->position()) / rope.length);
    }
    EXPECT_LE(longest, 1.15f) << "while swinging";
    EXPECT_GT(longest, 0.9f);
  }
}


// A level may step with fewer solver iterations than the world's (physics/sceneIterations) while
// it is loaded; the game's own blob on its own links still hangs and swings within the bounds
// above at every pair of iterations a shipped level uses.
std::set<std::pair<int, int>> ShippedLevelIterations() {
  std::ifstream in(hs::GameDataPaths().data.string() + "/settings/physics.json");
  const nlohmann::json physics = nlohmann::json::parse(in);
  std::set<std::pair<int, int>> pairs;
  for (const auto& [scene, it] : physics.at("sceneIterations").items()) pairs.emplace(it.at(0).get<int>(), it.at(1).get<int>());
  return pairs;
}

TEST(RopeSceneTest, ALevelsOwnIterationsHoldTheGamesBlob) {
  const auto shipped = ShippedLevelIterations();
  ASSERT_FALSE(shipped.empty());
  for (const auto& [velocity, position] : shipped) {
    const nlohmann::json physics = {
        {"sceneIterations", {{"RopeLevel", {velocity, position}}, {"Broken", {0, 3}}}}};
    for (int links : {6, 20}) {
      SCOPED_TRACE(Cat(velocity, "/", position, " iterations, ", links, " links"));
      LogCapture log;
      PhysicsFixture f(PhysicsConfig(), physics);
      const std::pair<int, int> world{f.world().settings().velocityIterations,
                                      f.world().settings().positionIterations};
      EXPECT_EQ(f.world().StepIterations(), world) << "no level of its own loaded";
      EXPECT_EQ(f.world().settings().sceneIterations.count("Broken"), 0u) << "a bad entry is dropped";
      EXPECT_FALSE(log.Lines("PHYSICS: settings: physics/sceneIterations/Broken").empty());
      f.engine().scenes().SetActiveScene(f.engine().scenes().CreateScene("RopeLevel"));
      ASSERT_EQ(f.world().StepIterations(), (std::pair<int, int>{velocity, position}));
      GameObject* hook = f.engine().InstantiatePrefab("Hook", {0, 8}, 0, nullptr);
      GameObject* blob =
          f.engine().InstantiatePrefab("Blob", {0, 8.0f - static_cast<float>(links / 2) - 0.5f}, 0, nullptr);
      const Rope rope = BuildRope(f.engine(), hook, blob, links);
      f.engine().RunSeconds(5.0);
      const float resting = Vec2::Distance(hook->position(), blob->position()) / rope.length;
      EXPECT_NEAR(resting, 1.0f, 0.05f) << "at rest";
      // The blob keeps its shape at these iterations too: no collapse while it hangs.
      auto* soft = blob->GetComponent<SoftBody>();
      EXPECT_NEAR(soft->CurrentArea() / soft->RestArea(), 1.0f, 0.05f);
      soft->SetVelocity({7, 0});
      float longest = 0.0f;
      float smallest = 1.0f;
      for (int i = 0; i < 300; ++i) {
        f.engine().Tick();
        longest = std::max(longest, Vec2::Distance(hook->position(), blob->position()) / rope.length);
        smallest = std::min(smallest, soft->CurrentArea() / soft->RestArea());
      }
      EXPECT_LE(longest, 1.15f) << "while swinging";
      EXPECT_GT(smallest, 0.7f) << "the swing must not crush the blob";
      RecordProperty(Cat("stretch_", velocity, "_", position, "_", links), Cat(resting, " / ", longest));
    }
  }
}

// The iterations are kept from step to step until the loaded scenes change: every load and
// unload, additive ones and a scene loaded again, gives the iterations of what is loaded then.
TEST(RopeSceneTest, IterationsFollowTheScenesLoadedNow) {
  const nlohmann::json physics = {{"sceneIterations", {{"LevelA", {5, 2}}, {"LevelB", {7, 1}}}}};
  PhysicsFixture f(PhysicsConfig(), physics);
  const std::pair<int, int> world{f.world().settings().velocityIterations, f.world().settings().positionIterations};
  SceneManager& scenes = f.engine().scenes();
  const auto unload = [&](const char* name) {
    ASSERT_NE(scenes.UnloadSceneAsync(name), nullptr);
    f.engine().RunFrames(2);
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    std::pair<int, int> expected;
  };
  const std::vector<Step> steps = {
      {"nothing of its own", [] {}, world},
      {"LevelA made", [&] { scenes.CreateScene("LevelA"); }, {5, 2}},
      {"LevelB made beside it", [&] { scenes.CreateScene("LevelB"); }, {7, 2}},
      {"LevelA unloaded", [&] { unload("LevelA"); }, {7, 1}},
      {"LevelB unloaded", [&] { unload("LevelB"); }, world},
      {"LevelA made again", [&] { scenes.CreateScene("LevelA"); }, {5, 2}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(f.world().StepIterations(), step.expected);
    f.engine().RunFrames(1);  // steps in between keep asking
    EXPECT_EQ(f.world().StepIterations(), step.expected);
  }
}

}  // namespace
}  // namespace hs::test
