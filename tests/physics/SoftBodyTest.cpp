// The soft body: its parts, its shape at rest, its contacts as the owner's, moves and removal.
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SoftBody.h"
#include "tests/physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace hs::test {
namespace {

// Drives soft bodies through the headless engine and checks them from outside: the parts they
// create, the shape they settle into, the contacts their owner receives and what remains after
// removal. Blobs come from a prefab or a bare object, the engine runs for a while, and the ring,
// bodies or counts are then read back. For contacts, a logging component on the owner gathers
// records during the run, so it has to be attached before the engine runs.
struct Contact {
  std::string self, other, otherTag, kind;
};

class ContactLog final : public Component {
 public:
  std::vector<Contact> seen;
  // The collision's object is the other side, not this one. Names and tags are stored as strings,
  // so a record does not depend on the objects afterwards.
  void OnCollisionEnter2D(const Collision2D& c) override {
    seen.push_back({go().name(), c.gameObject->name(), c.gameObject->tag(), "collision"});
  }
  void OnTriggerEnter2D(Collider2D* other) override {
    seen.push_back({go().name(), other->gameObject()->name(), other->gameObject()->tag(), "trigger"});
  }
};

class SoftBodyTest : public ::testing::Test, public PhysicsFixture {
 protected:
  // Both blobs in a test come from one prefab, so the name and tag given here are what tells them
  // apart in the contact logs.
  GameObject* Blob(const std::string& name, Vec2 at, const std::string& tag) {
    GameObject* o = engine().InstantiatePrefab("Blob", at, 0, nullptr);
    o->SetName(name);
    o->SetTag(tag);
    return o;
  }
};

TEST_F(SoftBodyTest, PartsAreNamedTaggedAndLayeredAfterTheOwner) {
  GameObject* blob = engine().CreateObject("BlobGirl");
  blob->SetTag("Girl");
  blob->SetLayer(Layers::NameToLayer("Blob"));
  auto* soft = blob->AddComponent<SoftBody>();
  ASSERT_NE(soft->centralObject(), nullptr);
  EXPECT_EQ(soft->centralObject()->name(), "BlobGirl Ref Point 0 Central Ref Point");
  EXPECT_EQ(soft->centralObject()->parent(), blob);
  EXPECT_NE(soft->centralBody(), nullptr);
  ASSERT_EQ(soft->ringBodies().size(), 12u);
  for (const auto& rb : soft->ringBodies()) {
    EXPECT_EQ(rb->gameObject()->tag(), "Girl");
    EXPECT_EQ(rb->gameObject()->layer(), blob->layer());
    EXPECT_EQ(rb->softBody(), soft);
  }
  EXPECT_EQ(soft->RingPoints().size(), 12u);
  EXPECT_EQ(soft->RingRestOffsets().size(), 12u);
  // Twelve points stand 30 degrees apart, so index 3 is at 90 degrees, and its height is the
  // radius of 0.5.
  EXPECT_NEAR(soft->RingRestOffsets()[3].y, 0.5f, 1e-5) << "a quarter turn round: straight up";
}

TEST_F(SoftBodyTest, AtRestOnTheFloorItKeepsItsAreaAndDoesNotJitter) {
  StaticBox("Floor", {0, -0.5f}, {20, 1});
  GameObject* blob = Blob("BlobBoy", {0, 1.5f}, "Boy");
  auto* soft = blob->GetComponent<SoftBody>();
  engine().RunSeconds(4.0);
  const float rest = soft->RestArea();
  EXPECT_NEAR(soft->CurrentArea() / rest, 1.0f, 0.05f);
  // The ring stays in order around its centre: never inside out.
  const auto ring = soft->RingPoints();
  const Vec2 c = soft->RingCentre();
  // A positive cross product means the next point lies counter-clockwise of this one as seen from
  // the centre; a folded or inverted ring gives zero or less somewhere. The modulo also checks the
  // last point against the first.
  for (size_t i = 0; i < ring.size(); ++i) {
    EXPECT_GT(Vec2::Cross(ring[i] - c, ring[(i + 1) % ring.size()] - c), 0.0f) << i;
  }
  EXPECT_NEAR(blob->position().x, c.x, 1e-4) << "the owner follows its centre";
  const auto before = soft->RingPoints();
  engine().RunSeconds(1.0);
  const auto after = soft->RingPoints();
  for (size_t i = 0; i < before.size(); ++i) EXPECT_LT(Vec2::Distance(before[i], after[i]), 0.002f) << i;
}

TEST_F(SoftBodyTest, ContactsOfAnyPartReachTheOwnerWithTheOtherSideNamed) {
  StaticBox("Floor", {0, -0.5f}, {20, 1});
  GameObject* girl = Blob("BlobGirl", {0, 0.6f}, "Girl");
  GameObject* boy = Blob("BlobBoy", {0, 2.5f}, "Boy");
  // The flower spans y from 1.75 to 2.05, between the girl below and the boy above, so the boy
  // passes through it on his way down. It must be a trigger, or it would hold him up.
  GameObject* flower = StaticBox("Flower1", {0, 1.9f}, {0.3f, 0.3f});
  flower->GetComponent<Collider2D>()->SetIsTrigger(true);
  flower->SetTag("Flower");
  auto* boyLog = boy->AddComponent<ContactLog>();
  auto* girlLog = girl->AddComponent<ContactLog>();
  engine().RunSeconds(2.0);
  // Several parts may report the same contact, so sets keep one entry for each kind, name and tag.
  std::set<std::string> boySaw, girlSaw;
  for (const auto& c : boyLog->seen) {
    EXPECT_EQ(c.self, "BlobBoy");
    boySaw.insert(c.kind + ":" + c.other + ":" + c.otherTag);
  }
  for (const auto& c : girlLog->seen) girlSaw.insert(c.kind + ":" + c.other + ":" + c.otherTag);
  EXPECT_TRUE(boySaw.count("collision:BlobGirl:Girl")) << "the other soft body is reported as its owner";
  EXPECT_TRUE(boySaw.count("trigger:Flower1:Flower"));
  EXPECT_TRUE(girlSaw.count("collision:BlobBoy:Boy"));
  EXPECT_TRUE(girlSaw.count("collision:Floor:Untagged"));
  for (const auto& c : boyLog->seen) EXPECT_NE(c.other, "BlobBoy") << "its own parts never touch each other";
}

TEST_F(SoftBodyTest, MovesWithOrWithoutItsVelocityAndDestructionRemovesItsBodies) {
  GameObject* blob = Blob("BlobBoy", {0, 5}, "Boy");
  auto* soft = blob->GetComponent<SoftBody>();
  engine().RunSeconds(0.5);
  const Vec2 falling = soft->centralBody()->velocity();
  ASSERT_LT(falling.y, -3.0f);
  soft->MoveTo({4, 8}, false);
  // Read before another frame runs: the bodies must move at once, while the owner's position is
  // checked only after the next frame.
  EXPECT_EQ(soft->centralBody()->position(), (Vec2{4, 8}));
  EXPECT_NEAR(soft->ringBodies()[0]->position().x, 4.5f, 0.05f) << "the shape comes along";
  EXPECT_EQ(soft->centralBody()->velocity(), falling) << "keeping its velocity";
  engine().RunFrames(1);
  EXPECT_NEAR(blob->position().x, 4.0f, 0.01f);
  soft->MoveTo({-4, 8}, true);
  EXPECT_EQ(soft->centralBody()->velocity(), Vec2{});
  const int bodies = world().bodyCount();
  // Twelve ring bodies and the central one; this test makes no others.
  ASSERT_EQ(bodies, 13);
  // Only the component is destroyed, so the blob object can still be asked for its children below.
  // The tick lets the removal take effect before the counts are read.
  engine().Destroy(soft);
  engine().Tick();
  EXPECT_EQ(world().bodyCount(), 0);
  EXPECT_EQ(world().jointCount(), 0);
  EXPECT_EQ(blob->childCount(), 0u);
}

}  // namespace
}  // namespace hs::test
