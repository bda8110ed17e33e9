// Ropes and weights on small fixture levels: how a rope is built, where a cut splits it, how the
// pieces fade, and weights held by more than one rope.
#include "level/Chain.h"
#include "level/RopeCreator.h"
#include "level/Weight.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"
#include "tests/level/LevelTestSupport.h"

#include <gtest/gtest.h>

namespace hs::test {
namespace {

// The distance from hook to weight is 3.7, so six links give a spacing of about 0.617. The first
// link sits on the hook itself and the sixth one spacing above the weight, at y = 3 - 3.7 * 5/6,
// about -0.083.
TEST(LevelRope, SixLinksEvenlyFromTheHookAndTheWeightHangsBelowTheSixth) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelRope"));
  // Hold physics for the frame that builds the rope, to see where it put the links.
  Time::SetTimeScale(0.0f);
  le.Frames(1);
  auto* rope = le.Get<RopeCreator>("Rope");
  ASSERT_NE(rope, nullptr);
  ASSERT_EQ(rope->links, 6);
  // Index 0 is the hook, so link i of the loop below is chain[i + 1], and its hinge must lead to
  // chain[i], the object before it.
  ASSERT_EQ(rope->chain.size(), 7u);
  EXPECT_EQ(rope->chain[0].get(), le.Object("Hook1"));
  EXPECT_EQ(rope->lr->positionCount(), 7);
  const Vec2 hook{0.0f, 3.0f};
  const Vec2 weight{0.0f, -0.7f};
  for (int i = 0; i < 6; ++i) {
    const Vec2 expected = hook + (weight - hook) * (static_cast<float>(i) / 6.0f);
    GameObject* link = rope->chain[static_cast<size_t>(i) + 1].get();
    ASSERT_NE(link, nullptr);
    EXPECT_NEAR(link->position().x, expected.x, 1e-4f) << "link " << i;
    EXPECT_NEAR(link->position().y, expected.y, 1e-4f) << "link " << i;
    EXPECT_EQ(link->parent(), &rope->go());
    // Every link keeps the spacing it was built with.
    auto* hinge = link->GetComponent<HingeJoint2D>();
    ASSERT_NE(hinge, nullptr);
    EXPECT_FALSE(hinge->autoConfigureConnectedAnchor());
    EXPECT_EQ(hinge->connectedBody(), rope->chain[static_cast<size_t>(i)]->GetComponent<Rigidbody2D>());
  }

  GameObject* bob = le.Object("Bob");
  auto* w = bob->GetComponent<Weight>();
  auto* last = rope->chain[6]->GetComponent<Rigidbody2D>();
  ASSERT_EQ(w->rgbodies.size(), 1u);
  EXPECT_EQ(w->rgbodies[0].get(), last);
  auto hinges = bob->GetComponents<HingeJoint2D>();
  ASSERT_EQ(hinges.size(), 1u);
  EXPECT_EQ(hinges[0]->connectedBody(), last);
  EXPECT_FALSE(hinges[0]->autoConfigureConnectedAnchor());
  EXPECT_EQ(hinges[0]->anchor(), (Vec2{0.0f, 0.0f}));
  // The weight is pinned by its own origin to a point 0.6 below the last link. That fixed distance
  // replaces the built spacing of about 0.617, which is why the check after the run expects 0.6.
  EXPECT_EQ(hinges[0]->connectedAnchor(), (Vec2{0.0f, -0.6f}));

  // The run needs the time scale back at 1, or no physics would move the weight and the settled
  // distance would prove nothing.
  Time::SetTimeScale(1.0f);
  le.Run(3.0);
  EXPECT_NEAR(Vec2::Distance(bob->position(), rope->chain[6]->position()), 0.6f, 0.05f);
  EXPECT_TRUE(hinges[0]->isLive());
}

TEST(LevelRope, HookAndWeightUnderAUnitApartGiveNoRope) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelShortRope"));
  le.Frames(2);
  auto* rope = le.Get<RopeCreator>("Rope");
  EXPECT_EQ(rope->links, 0);
  ASSERT_EQ(rope->chain.size(), 1u);
  EXPECT_EQ(rope->lr->positionCount(), 1);
  GameObject* bob = le.Object("Bob");
  EXPECT_TRUE(bob->GetComponent<Weight>()->rgbodies.empty());
  EXPECT_TRUE(bob->GetComponents<HingeJoint2D>().empty());
  le.Run(0.5);
  EXPECT_LT(bob->position().y, 1.5f);  // nothing holds it
}

// The chain has seven objects and the cut link belongs to neither side, so hookSide equals link
// and weightSide is 6 - link. Cutting link 3 leaves objects 0 to 2 and 4 to 6.
struct CutCase {
  const char* name;
  size_t link;        // index in the chain (0 is the hook)
  size_t hookSide;    // objects left on the hook side
  size_t weightSide;  // objects on the weight side
};

// GoogleTest finds this by its name and uses it to show the parameter in failure messages.
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name << " (link " << c.link << ")"; }

class LevelRopeCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(LevelRopeCut, SplitsAtTheCutLink) {
  const CutCase& c = GetParam();
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelRope"));
  le.Frames(2);
  auto* rope = le.Get<RopeCreator>("Rope");
  ASSERT_EQ(rope->chain.size(), 7u);
  // Cut() empties rope->chain, so this copy is what lets the checks below still reach each object
  // by its old index.
  std::vector<Ref<GameObject>> chain = rope->chain;
  GameObject* hook = le.Object("Hook1");
  chain[c.link]->GetComponent<Chain>()->Cut();

  EXPECT_TRUE(rope->cutted);
  EXPECT_TRUE(rope->chain.empty());
  EXPECT_FALSE(rope->lr->enabled());
  EXPECT_FALSE(chain[c.link]->activeSelf());
  ASSERT_EQ(rope->part_1.size(), c.hookSide);
  ASSERT_EQ(rope->part_2.size(), c.weightSide);
  EXPECT_EQ(rope->part_1[0].get(), hook);
  for (size_t i = 0; i < c.hookSide; ++i) EXPECT_EQ(rope->part_1[i].get(), chain[i].get());
  // The weight side starts one past the cut link. For link 6 that would be index 7, but weightSide
  // is 0 and the loop does not run.
  for (size_t i = 0; i < c.weightSide; ++i) EXPECT_EQ(rope->part_2[i].get(), chain[c.link + 1 + i].get());
  ASSERT_TRUE(rope->lr_1 && rope->lr_2);
  EXPECT_EQ(rope->lr_1->go().name(), "Rope1");
  EXPECT_EQ(rope->lr_2->go().name(), "Rope2");
  // The hook, first of its piece, has become a child of the new line's object.
  EXPECT_EQ(rope->part_1[0]->parent(), &rope->lr_1->go());
  EXPECT_EQ(rope->lr_1->positionCount(), static_cast<int>(c.hookSide));
  EXPECT_EQ(rope->lr_2->positionCount(), static_cast<int>(c.weightSide));
  ASSERT_EQ(le.Events("cut").size(), 1u);
  EXPECT_EQ(le.Events("cut")[0]["link"], c.link);

  // A second cut of the same rope only marks its link.
  le.Frames(1);
  // This picks a link that is still active: after a cut at 1 it is link 3 on the weight side,
  // otherwise link 1 on the hook side.
  const size_t other = c.link == 1 ? 3 : 1;
  chain[other]->GetComponent<Chain>()->Cut();
  EXPECT_TRUE(chain[other]->GetComponent<Chain>()->cutted);
  EXPECT_TRUE(chain[other]->activeSelf());
  EXPECT_EQ(rope->part_1.size(), c.hookSide);
  EXPECT_EQ(le.Events("cut").size(), 1u);
  // The weight-side line keeps its points (none at all when the last link was cut).
  le.Frames(3);
  EXPECT_EQ(rope->lr_2->positionCount(), static_cast<int>(c.weightSide));
}

INSTANTIATE_TEST_SUITE_P(LevelLinks, LevelRopeCut,
                         ::testing::Values(CutCase{"First", 1, 1, 5}, CutCase{"Middle", 3, 3, 3},
                                           CutCase{"Last", 6, 6, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// Cutting link 3 leaves three objects on each side, the hook among them. The test then watches the
// line's alpha frame by frame until rope->update goes false.
TEST(LevelRope, PiecesFadeInTenStepsToNothingAndGo) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelRope"));
  le.Frames(2);
  auto* rope = le.Get<RopeCreator>("Rope");
  GameObject* hook = le.Object("Hook1");
  rope->chain[3]->GetComponent<Chain>()->Cut();
  std::vector<Ref<GameObject>> pieces = rope->part_1;
  pieces.insert(pieces.end(), rope->part_2.begin(), rope->part_2.end());
  ASSERT_EQ(pieces.size(), 6u);

  std::vector<float> alphas;
  float last = rope->lr_1->startColor.a;
  // A fade step may last several frames, so only changes of alpha are recorded. The limit of 40
  // frames turns a fade that never ends into a failed check instead of a hang.
  for (int frame = 0; frame < 40 && rope->update; ++frame) {
    le.Frames(1);
    const float a = rope->lr_1->startColor.a;
    EXPECT_EQ(rope->lr_2->startColor.a, a);
    EXPECT_EQ(rope->lr_1->endColor.a, a);
    if (a != last) {
      alphas.push_back(a);
      last = a;
      // The pieces stay until the very last step.
      if (a > 0.0f) {
        for (auto& p : pieces) EXPECT_TRUE(p->activeSelf()) << p->name() << " at alpha " << a;
      }
    }
  }
  ASSERT_EQ(alphas.size(), 10u);
  // The expected values run from 0.9 down to 0.1 with a small tolerance for repeated subtraction.
  // The tenth is left to the next check, which wants exactly 0 and no rounding remainder.
  for (size_t i = 0; i + 1 < alphas.size(); ++i)
    EXPECT_NEAR(alphas[i], 0.9f - 0.1f * static_cast<float>(i), 1e-5f);
  EXPECT_EQ(alphas.back(), 0.0f);
  EXPECT_FALSE(rope->update);
  for (auto& p : pieces) EXPECT_FALSE(p->activeSelf()) << p->name();
  EXPECT_EQ(pieces[0].get(), hook);
  EXPECT_FALSE(hook->activeSelf());
}

TEST(LevelRope, AWeightOnTwoRopesHangsOnAfterOneIsCut) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelTwoRopes"));
  le.Run(2.0);
  GameObject* bob = le.Object("Bob");
  ASSERT_EQ(bob->GetComponent<Weight>()->rgbodies.size(), 2u);
  auto* left = le.Get<RopeCreator>("RopeL");
  left->chain[3]->GetComponent<Chain>()->Cut();
  le.Run(3.0);
  // It swings under the right hook, held by the whole right rope.
  auto* right = le.Get<RopeCreator>("RopeR");
  ASSERT_FALSE(right->cutted);
  // The reach is the span from the hook to the last link plus the 0.6 the weight hangs below it.
  // The bound below adds 0.15 for stretch in the joints.
  const float length = Vec2::Distance(right->chain[0]->position(), right->chain.back()->position()) + 0.6f;
  EXPECT_LT(Vec2::Distance(bob->position(), {1.5f, 3.0f}), length + 0.15f);
  EXPECT_GT(bob->position().y, -1.0f);
}

TEST(LevelRope, DisconnectCutsEveryRopeAtItsLastLinkOnce) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelTwoRopes"));
  le.Run(0.5);
  GameObject* bob = le.Object("Bob");
  auto* w = bob->GetComponent<Weight>();
  auto* left = le.Get<RopeCreator>("RopeL");
  auto* right = le.Get<RopeCreator>("RopeR");
  // The last indices are taken now because the cut empties both chains.
  const size_t lastL = left->chain.size() - 1;
  const size_t lastR = right->chain.size() - 1;

  w->Disconnect();
  // The repeated call must change nothing: there is still one cut event for each rope, left before
  // right, and a single log entry.
  w->Disconnect();
  EXPECT_TRUE(w->isDisconnected);
  EXPECT_TRUE(w->rgbodies.empty());
  EXPECT_TRUE(left->cutted);
  EXPECT_TRUE(right->cutted);
  const auto cuts = le.Events("cut");
  ASSERT_EQ(cuts.size(), 2u);
  EXPECT_EQ(cuts[0]["link"], lastL);
  EXPECT_EQ(cuts[1]["link"], lastR);
  EXPECT_EQ(le.LogCount("Disconnected"), 1);

  const float y = bob->position().y;
  le.Run(0.6);
  // The hinges are looked for only after the run, so this does not promise that they are gone as
  // soon as Disconnect() returns.
  EXPECT_TRUE(bob->GetComponents<HingeJoint2D>().empty());
  // Free fall: about g t² / 2 = 1.8 below.
  EXPECT_LT(bob->position().y, y - 1.2f);
}

}  // namespace
}  // namespace hs::test
