// Colliders: shapes from data, bad data refused with one line, shapes that follow scale.
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "tests/physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace hs::test {
namespace {

class ColliderTest : public ::testing::Test, public PhysicsFixture {
 protected:
  std::vector<std::string> PhysicsLines(const EventRecorder& rec) {
    std::vector<std::string> out;
    for (const auto& e : rec.OfKind("log")) {
      const std::string m = e["msg"];
      if (m.rfind("PHYSICS:", 0) == 0) out.push_back(m);
    }
    return out;
  }
};

TEST_F(ColliderTest, BadCollidersAreRefusedWithOneLineEachAndTheRestLoads) {
  EventRecorder rec;
  ASSERT_TRUE(Load("BadColliders"));
  engine().RunSeconds(1.0);
  const std::string f = "PHYSICS: data/scenes/BadColliders.json: ";
  // Bodies are built before shapes, so the body's line comes first.
  const std::vector<std::string> expected = {
      f + "Lost: Rigidbody2D refused: the object's layer is unknown",
      f + "ZeroBox: BoxCollider2D refused: size must be positive (it is 0 x 1)",
      f + "NegativeCircle: CircleCollider2D refused: radius must be a positive number (it is -1)",
      f + "TwoPoints: PolygonCollider2D refused: a polygon needs at least 3 points (it has 2)",
      f + "NinePoints: PolygonCollider2D refused: a polygon has at most 8 points (it has 9)",
      f + "Bowtie: PolygonCollider2D refused: the outline crosses itself (edges 0 and 2)",
      f + "Flat: PolygonCollider2D refused: the polygon has no area",
      f + "OnePointEdge: EdgeCollider2D refused: an edge needs at least 2 points (it has 1)",
      f + "Squashed: BoxCollider2D refused: the object's scale is zero or not a finite number",
  };
  EXPECT_EQ(PhysicsLines(rec), expected);
  // The good ones work: a concave outline is hit where it has substance and missed in its notch.
  EXPECT_TRUE(Physics2D::OverlapPoint({10.5f, 1.5f}));
  EXPECT_FALSE(Physics2D::OverlapPoint({11.5f, 1.5f}));
  GameObject* ball = engine().Find("Ball");
  EXPECT_NEAR(ball->position().y, -5.2f, 0.05f) << "the ball rests in the dip of the ground edge";
  EXPECT_NEAR(ball->position().x, 0.0f, 0.1f);
}

TEST_F(ColliderTest, NonFiniteShapeSetByCodeIsRefused) {
  EventRecorder rec;
  GameObject* o = engine().CreateObject("Weird");
  auto* c = o->AddComponent<CircleCollider2D>();
  c->SetRadius(std::numeric_limits<float>::quiet_NaN());
  engine().RunFrames(2);
  EXPECT_FALSE(c->isLive());
  ASSERT_EQ(PhysicsLines(rec).size(), 1u);
  EXPECT_EQ(PhysicsLines(rec)[0],
            "PHYSICS: (created at run time): Weird: CircleCollider2D refused: radius must be a positive "
            "number (it is nan)");
  c->SetRadius(0.5f);  // good data again: it is built
  engine().RunFrames(1);
  EXPECT_TRUE(c->isLive());
}

TEST_F(ColliderTest, CollidersBelongToTheNearestBodyAboveAndFollowScale) {
  GameObject* body = Body("Body", {0, 0}, static_cast<int>(RigidbodyType2D::Kinematic));
  GameObject* arm = engine().CreateChild("Arm", body);
  arm->SetLocalPosition({2, 0});
  auto* c = arm->AddComponent<CircleCollider2D>();
  c->SetRadius(0.5f);
  engine().RunFrames(1);
  EXPECT_EQ(c->attachedRigidbody(), body->GetComponent<Rigidbody2D>());
  EXPECT_TRUE(Physics2D::OverlapPoint({2.4f, 0}));
  body->GetComponent<Rigidbody2D>()->MovePosition({0, 3});
  engine().RunFrames(2);
  EXPECT_TRUE(Physics2D::OverlapPoint({2.4f, 3})) << "the child's shape moves with the body";
  arm->SetLocalScale({2, 2});
  engine().RunFrames(1);
  EXPECT_TRUE(Physics2D::OverlapPoint({2.9f, 3})) << "radius 0.5 × scale 2";
}

}  // namespace
}  // namespace hs::test
