// Joints and ropes of links on a real world, built the way the level code builds them.
#include "platform/physics/DistanceJoint2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SoftBody.h"
#include "platform/physics/SpringJoint2D.h"
#include "tests/physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

namespace hs::test {
namespace {

// Most tests here use the fixture's own world. Those that loop over several cases build a separate
// PhysicsFixture for each pass and must then go through that one for everything.
class JointTest : public ::testing::Test, public PhysicsFixture {
 protected:
  // A hook and a blob `links` / 2 + 0.5 units below it, tied by a rope of `links` links.
  Rope HangBlob(int links, GameObject** blobOut, const char* prefab = "Blob") {
    GameObject* hook = engine().InstantiatePrefab("Hook", {0, 6}, 0, nullptr);
    // The halving is integer division: 10 links give 5.5, putting the blob at y = 0.5, and 11
    // links would give the same height with tighter spacing.
    const float d = static_cast<float>(links / 2) + 0.5f;
    GameObject* blob = engine().InstantiatePrefab(prefab, {0, 6 - d}, 0, nullptr);
    *blobOut = blob;
    return BuildRope(engine(), hook, blob, links);
  }
};

TEST_F(JointTest, ChainOfHingedLinksHoldsItsWeightAtTheBuiltSpacing) {
  for (int links : {6, 10, 20}) {
    SCOPED_TRACE(links);
    // A new engine per length, so ropes from earlier passes neither collide with this one nor
    // remain in its world.
    PhysicsFixture f;
    GameObject* hook = f.engine().InstantiatePrefab("Hook", {0, 6}, 0, nullptr);
    GameObject* weight = f.Body("Weight", {0, 6.0f - static_cast<float>(links / 2) - 0.5f}, 0, 1.0f);
    f.Box(weight, {0.4f, 0.4f});
    Rope rope = BuildRope(f.engine(), hook, weight, links);
    f.engine().RunSeconds(4.0);
    // Every link still sits one spacing below the link it hangs from (the first sits on the hook).
    EXPECT_NEAR(Vec2::Distance(hook->position(), rope.links[0]->position()), 0.0f, 0.01f);
    // Starting at the first link, which the loop then skips, keeps the hook out of the spacing
    // check: that first gap is zero, not one spacing.
    GameObject* previous = rope.links[0];
    for (GameObject* link : rope.links) {
      if (link == previous) continue;
      // The tolerance is relative, 2% of one spacing, because the spacing itself changes with the
      // number of links.
      EXPECT_NEAR(Vec2::Distance(previous->position(), link->position()), rope.spacing, 0.02f * rope.spacing)
          << link->name();
      previous = link;
    }
    // Compared with the rope's own length, not the distance it was built at, since the last hinge
    // hangs the weight 0.6 below the final link. With 6 links the weight starts 3.5 down, while
    // the length is 5 × 0.583 + 0.6, about 3.52.
    EXPECT_NEAR(Vec2::Distance(hook->position(), weight->position()), rope.length, 0.01f * rope.length);
    EXPECT_NEAR(weight->position().x, 0.0f, 0.05f) << "hanging straight down";
  }
}

TEST_F(JointTest, CuttingALinkDropsTheWeight) {
  GameObject* blob = nullptr;
  Rope rope = HangBlob(10, &blob);
  engine().RunSeconds(3.0);  // long enough for the whole rope to fall asleep
  // The blob's height at rest serves twice: the blob must end well below it, and the upper part of
  // the rope must stay above it.
  const float y = blob->position().y;
  // Index 4 is the fifth link. Links 0 to 3 stay with the hook, and 5 to 9 fall with the blob, so
  // the sleeping lower half has to be woken by the cut.
  rope.links[4]->SetActive(false);  // the level's cut: the link and its joint vanish
  engine().RunSeconds(0.5);
  // Half a second of free fall is about 1.2 units; 0.8 leaves some margin.
  EXPECT_LT(blob->position().y, y - 0.8f) << "free fall for half a second";
  EXPECT_GT(rope.links[2]->position().y, y) << "the hook side keeps hanging";
}

TEST_F(JointTest, AReactivatedLinkTiesTheRopeAgainAtItsFrozenSpacing) {
  GameObject* blob = nullptr;
  Rope rope = HangBlob(10, &blob);
  engine().RunSeconds(2.0);
  const Vec2 rest = blob->position();
  rope.links[4]->SetActive(false);
  // Kept short so that the gap is still small when the link returns.
  engine().RunFrames(6);  // a short drop
  ASSERT_LT(blob->position().y, rest.y - 0.05f);
  rope.links[4]->SetActive(true);
  engine().RunSeconds(4.0);
  // BuildRope froze the connected anchors, so the returning hinge pulls the ends back to the built
  // spacing. Anchors recomputed at this moment would accept the gap, and the rope would stay too
  // long.
  EXPECT_NEAR(Vec2::Distance(rope.hook->position(), blob->position()) / rope.length, 1.0f, 0.02f);
}

TEST_F(JointTest, AutomaticConnectedAnchorFreezesWhenSwitchedOff) {
  GameObject* a = Body("A", {0, 0}, static_cast<int>(RigidbodyType2D::Static));
  GameObject* b = Body("B", {1.5f, 0.5f});
  auto* hinge = b->AddComponent<HingeJoint2D>();
  hinge->SetConnectedBody(a->GetComponent<Rigidbody2D>());
  // Switching off must compute the anchor immediately, as no frame has run yet. A sits at the
  // origin, so B's position in A's space is simply (1.5, 0.5).
  hinge->SetAutoConfigureConnectedAnchor(false);
  EXPECT_EQ(hinge->connectedAnchor(), (Vec2{1.5f, 0.5f})) << "computed from where the bodies are now";
  // Far from the anchor on purpose: a value that still followed the bodies would now read (5, 5).
  b->SetPosition({5, 5});
  engine().RunFrames(2);
  EXPECT_EQ(hinge->connectedAnchor(), (Vec2{1.5f, 0.5f})) << "frozen: later moves do not change it";
  engine().RunSeconds(1.0);
  EXPECT_NEAR(Vec2::Distance(b->position(), {1.5f, 0.5f}), 0.0f, 0.02f)
      << "the hinge pulls B onto the anchor";

  // While on, building the joint computes it from the current positions.
  GameObject* c = Body("C", {-2, 0});
  auto* h2 = c->AddComponent<HingeJoint2D>();
  h2->SetConnectedBody(a->GetComponent<Rigidbody2D>());
  engine().RunFrames(1);
  EXPECT_EQ(h2->connectedAnchor(), (Vec2{-2.0f, 0.0f}));
  EXPECT_TRUE(h2->isLive());
}

TEST_F(JointTest, DistanceAndSpringJointsKeepTheirDistances) {
  struct Case {
    const char* what;
    int kind;  // 0 rigid distance, 1 max-distance-only, 2 spring
    // The rigid and rope cases allow 1% around 2. The spring sags under the ball's weight, so its
    // range begins at 2 and extends only upward.
    float expectMin, expectMax;
  };
  for (const Case& c :
       {Case{"rigid", 0, 1.98f, 2.02f}, Case{"rope", 1, 1.98f, 2.02f}, Case{"spring", 2, 2.0f, 2.6f}}) {
    SCOPED_TRACE(c.what);
    PhysicsFixture f;
    GameObject* anchor = f.Body("Anchor", {0, 0}, static_cast<int>(RigidbodyType2D::Static));
    // Two units below the anchor. No distance is set on any joint, so the 2 expected afterwards
    // comes from this starting position.
    GameObject* ball = f.Body("Ball", {0, -2});
    f.Circle(ball, 0.1f);
    Joint2D* j = nullptr;
    if (c.kind == 2) {
      auto* s = ball->AddComponent<SpringJoint2D>();
      s->SetFrequency(2.0f);
      // A ratio of 1 is critical damping, which lets the ball settle without swinging before it is
      // measured.
      s->SetDampingRatio(1.0f);
      j = s;
    } else {
      auto* d = ball->AddComponent<DistanceJoint2D>();
      d->SetMaxDistanceOnly(c.kind == 1);
      j = d;
    }
    j->SetConnectedBody(anchor->GetComponent<Rigidbody2D>());
    f.engine().RunSeconds(3.0);
    const float dist = Vec2::Distance(anchor->position(), ball->position());
    EXPECT_GE(dist, c.expectMin);
    EXPECT_LE(dist, c.expectMax);
    // A rigid joint would push the ball back out to 2; with only a maximum, it stays within 1 of
    // the anchor for these few frames.
    if (c.kind == 1) {
      // A rope does not push: lifted by code, the ball is free to fall back.
      ball->SetPosition({0, -0.5f});
      f.engine().RunFrames(3);
      EXPECT_LT(Vec2::Distance(anchor->position(), ball->position()), 1.0f);
    }
  }
}

TEST_F(JointTest, JointNamingAMissingBodyIsRefusedAndTheSceneLoads) {
  EventRecorder rec;
  ASSERT_TRUE(Load("MissingBody"));
  engine().RunFrames(2);
  std::vector<std::string> physics;
  for (const auto& e : rec.OfKind("log")) {
    const std::string m = e["msg"];
    if (m.rfind("PHYSICS:", 0) == 0) physics.push_back(m);
  }
  // One line in total, although two frames ran after loading: the refusal is not repeated.
  ASSERT_EQ(physics.size(), 1u);
  EXPECT_EQ(physics[0],
            "PHYSICS: data/scenes/MissingBody.json: Dangling: HingeJoint2D refused: its connected body "
            "\"Hook9\" does not exist");
  auto* good = engine().Find("Tied")->GetComponent<HingeJoint2D>();
  EXPECT_TRUE(good->isLive()) << "the rest of the scene loads";
  // Refusal leaves the component on its object; only its live state tells it apart from a working
  // joint.
  EXPECT_FALSE(engine().Find("Dangling")->GetComponent<HingeJoint2D>()->isLive());
}

TEST_F(JointTest, JointsAddedAndDestroyedAtRunTime) {
  GameObject* a = Body("A", {0, 3}, static_cast<int>(RigidbodyType2D::Static));
  GameObject* b = Body("B", {0, 2});
  Circle(b, 0.2f);
  auto* hinge = b->AddComponent<HingeJoint2D>();
  hinge->SetConnectedBody(a->GetComponent<Rigidbody2D>());
  engine().RunSeconds(1.0);
  EXPECT_NEAR(b->position().y, 2.0f, 0.01f);
  EXPECT_EQ(world().jointCount(), 1);
  // Destroys only the component. B keeps its body and falls about 1.2 units in the half second,
  // from 2 to below 1.
  engine().Destroy(hinge);
  engine().RunSeconds(0.5);
  EXPECT_EQ(world().jointCount(), 0);
  EXPECT_LT(b->position().y, 1.0f);
  // Destroying the connected body takes the joint along; it never re-ties itself to the world.
  GameObject* c = Body("C", {3, 2});
  auto* h2 = c->AddComponent<HingeJoint2D>();
  GameObject* d = Body("D", {3, 3}, static_cast<int>(RigidbodyType2D::Static));
  h2->SetConnectedBody(d->GetComponent<Rigidbody2D>());
  engine().RunFrames(2);
  // Confirms the joint was built first; otherwise the final check would pass without having tested
  // anything.
  ASSERT_TRUE(h2->isLive());
  engine().Destroy(d);
  engine().RunFrames(3);
  // The component belongs to C, which still exists, so the pointer remains usable after D is
  // destroyed.
  EXPECT_FALSE(h2->isLive());
}

}  // namespace
}  // namespace hs::test
