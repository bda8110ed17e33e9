// Portals on the LevelPortal fixture: the Boy drops into PortalIn and comes out of PortalOut.
#include "level/Blob.h"
#include "level/Portal.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SoftBody.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/level/LevelTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace hs::test {
namespace {

Collider2D* CentralCollider(const LevelEngine& le, const std::string& blob) {
  return le.Get<SoftBody>(blob)->centralObject()->GetComponent<Collider2D>();
}

// Any body of the rim would do; index 3 needs a ring of at least four bodies.
Collider2D* RingCollider(const LevelEngine& le, const std::string& blob) {
  return le.Get<SoftBody>(blob)->ringBodies()[3]->go().GetComponent<Collider2D>();
}

struct EntryCase {
  const char* name;
  const char* blob;
  // True hands the portal the blob's central collider, false one from its rim.
  bool central;
  bool boyJumps, girlJumps;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class LevelPortalEntry : public ::testing::TestWithParam<EntryCase> {};

// Calls the trigger handler directly with one chosen collider, so the result does not depend on
// which body physics would bring to the portal first. Both blobs are checked each time, which also
// shows that one blob's jump leaves the other's flag alone.
TEST_P(LevelPortalEntry, OnlyACentralBodyJumps) {
  const EntryCase& c = GetParam();
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelPortal"));
  le.Frames(2);
  auto* portal = le.Get<Portal>("PortalIn");
  ASSERT_EQ(portal->otherPortal.get(), le.Object("PortalOut"));
  portal->OnTriggerEnter2D(c.central ? CentralCollider(le, c.blob) : RingCollider(le, c.blob));
  EXPECT_EQ(le.Get<Blob>("BlobBoy")->isTeleported, c.boyJumps);
  EXPECT_EQ(le.Get<Blob>("BlobGirl")->isTeleported, c.girlJumps);
  // The condition groups as (boy or girl) ? 1 : 0, so a centre case expects one event and a ring
  // case none.
  EXPECT_EQ(le.Events("teleport").size(), c.boyJumps || c.girlJumps ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(LevelBodies, LevelPortalEntry,
                         ::testing::Values(EntryCase{"BoyCentre", "BlobBoy", true, true, false},
                                           EntryCase{"BoyRing", "BlobBoy", false, false, false},
                                           EntryCase{"GirlCentre", "BlobGirl", true, false, true},
                                           EntryCase{"GirlRing", "BlobGirl", false, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Lets physics carry the Boy into the portal instead of calling the handler, then checks the jump
// in three stages: where the centre was just before it, where and how fast it came out, and when
// the trail and the teleport flag recover.
TEST(LevelPortal, TheBoyFallsThroughKeepingHisSpeedWithHisTrailHiddenForHalfASecond) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelPortal"));
  le.Frames(1);
  auto* blob = le.Get<Blob>("BlobBoy");
  Rigidbody2D* centre = le.Get<SoftBody>("BlobBoy")->centralBody();
  ASSERT_TRUE(blob->trail);
  const Vec2 in = le.Object("PortalIn")->position();
  const Vec2 out = le.Object("PortalOut")->position();

  Vec2 before, beforeAt;
  while (le.Events("teleport").empty() && le.now() < 2.0) {
    // Sampled before each frame, so when the loop ends these hold the state one step before the
    // jump; afterwards the centre is already at the other portal.
    before = centre->velocity();
    beforeAt = centre->position();
    le.Frames(1);
  }
  ASSERT_EQ(le.Events("teleport").size(), 1u);
  // The rim went in a good way earlier; it is the centre's entry that counts: one step before the
  // jump the centre was just outside the portal's reach (trigger 0.3 plus the centre's 0.25).
  EXPECT_LT(Vec2::Distance(beforeAt, in), 0.55f + 0.15f);
  // With the reach at 0.55, the centre must have been between 0.5 and 0.7 away. The 0.15 margin
  // covers one 0.02 s step at up to 7.5 units a second; a jump set off by the rim would come from
  // farther out and fail the upper limit.
  EXPECT_GT(Vec2::Distance(beforeAt, in), 0.5f);
  EXPECT_TRUE(blob->isTeleported);
  EXPECT_FALSE(blob->trail->activeSelf());
  // It lands on the partner portal in the same step, falling as fast as before.
  EXPECT_LT(Vec2::Distance(centre->position(), out), 0.2f);
  const double jumped = le.now();
  // Makes sure the Boy was really falling, since the speed comparison below would prove little for
  // a blob almost at rest.
  EXPECT_LT(before.y, -3.0f);
  EXPECT_LT(Vec2::Distance(centre->velocity(), before), 0.5f);

  // Minus one means not seen yet, and each time is taken on the first frame the change shows. If a
  // change never came, the difference would be negative and fail the checks below.
  double shown = -1.0, free = -1.0;
  while (le.now() < jumped + 1.5) {
    le.Frames(1);
    if (shown < 0 && blob->trail->activeSelf()) shown = le.now();
    if (free < 0 && !blob->isTeleported) free = le.now();
  }
  EXPECT_NEAR(shown - jumped, 0.5, 0.05);
  EXPECT_NEAR(free - jumped, 1.0, 0.05);
  // The loop ran half a second past the flag's release, so this also shows that arriving on the
  // exit portal does not send him back.
  EXPECT_EQ(le.Events("teleport").size(), 1u);
}

TEST(LevelPortal, NoSecondJumpWithinASecond) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelPortal"));
  le.Frames(2);
  auto* in = le.Get<Portal>("PortalIn");
  auto* out = le.Get<Portal>("PortalOut");
  in->OnTriggerEnter2D(CentralCollider(le, "BlobBoy"));
  // At 0.9 s the flag still blocks the jump; the further 0.2 s below brings it to 1.1 s, past the
  // one second limit, and the same call then succeeds.
  le.Run(0.9);
  out->OnTriggerEnter2D(CentralCollider(le, "BlobBoy"));
  EXPECT_EQ(le.Events("teleport").size(), 1u);
  le.Run(0.2);
  out->OnTriggerEnter2D(CentralCollider(le, "BlobBoy"));
  ASSERT_EQ(le.Events("teleport").size(), 2u);
  EXPECT_NEAR(le.Events("teleport")[1]["to"][0].get<double>(), -1.5, 1e-5);
}

// A level with two pairs: every portal wears its pair's colour, the same as its partner's and not
// the other pair's, so a player can tell which portal leads where.
TEST(LevelPortal, EachPairOfTheLastLevelShowsItsOwnColour) {
  // The default constructor reads the game's own data, because this checks a shipped level and not
  // a fixture scene.
  LevelEngine le;
  ASSERT_TRUE(le.Load("Level_1_18"));
  le.Frames(2);
  std::vector<Color> pairColour;
  for (const char* tag : {"PortalPair1", "PortalPair2"}) {
    SCOPED_TRACE(tag);
    const std::vector<GameObject*> pair = le.engine().FindGameObjectsWithTag(tag);
    ASSERT_EQ(pair.size(), 2u);
    std::vector<Color> colours;
    for (GameObject* o : pair) {
      auto* portal = o->GetComponent<Portal>();
      ASSERT_NE(portal, nullptr);
      ASSERT_TRUE(portal->pairMark) << o->name();
      EXPECT_TRUE(portal->pairMark->go().activeInHierarchy()) << o->name();
      colours.push_back(portal->pairMark->color);
    }
    EXPECT_EQ(colours[0], colours[1]);
    pairColour.push_back(colours[0]);
  }
  // Both entries exist here, since a failed ASSERT inside the loop would have left the test
  // already.
  EXPECT_NE(pairColour[0], pairColour[1]);
}

// A tag with no digits, an empty one and the number 0 all give 1, so the result is never below 1
// in these cases. Several digits are read as one number, 12 and not 1 or 2, and a run too long for
// an int gives 1000000 instead of overflowing.
TEST(LevelPortal, PairNumberReadsTheDigitsOfTheTag) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"PortalPair1", 1}, {"PortalPair2", 2}, {"Pair12", 12}, {"Portal", 1},
      {"", 1},            {"PortalPair0", 1}, {"P99999999999999999999", 1000000},
  };
  for (const auto& [tag, number] : cases) EXPECT_EQ(Portal::PairNumber(tag), number) << tag;
}

}  // namespace
}  // namespace hs::test
