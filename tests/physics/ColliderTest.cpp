// Colliders: shapes from data, bad data refused with one line, shapes that follow scale.
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "tests/physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <ostream>
#include <string>

namespace hs::test {
namespace {

// Each test gets its own Engine and PhysicsWorld, built by the PhysicsFixture base before the test
// body runs, so bodies and refusals from one test cannot show up in the next.
class ColliderTest : public ::testing::Test, public PhysicsFixture {
 protected:
  // Filters the recorded log down to physics messages and keeps them in the order they were
  // logged, which lets a test compare the whole sequence. Passing 0 to rfind pins the match to the
  // start of the text, so a line that merely mentions the prefix later on is not kept.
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
  // The recorder has to exist before the scene loads, or refusals logged during loading would be
  // missed.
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
  // Comparing whole vectors makes a missing, extra, repeated or reordered line fail, not just a
  // wrong wording.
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
  // Every ordered comparison with NaN is false, so a plain "radius <= 0" test would let this value
  // through; the refusal has to cover it separately.
  c->SetRadius(std::numeric_limits<float>::quiet_NaN());
  engine().RunFrames(2);
  EXPECT_FALSE(c->isLive());
  // Two frames have run but one line is expected: a refused shape must not be reported again on
  // every frame.
  ASSERT_EQ(PhysicsLines(rec).size(), 1u);
  EXPECT_EQ(PhysicsLines(rec)[0],
            "PHYSICS: (created at run time): Weird: CircleCollider2D refused: radius must be a positive "
            "number (it is nan)");
  c->SetRadius(0.5f);  // good data again: it is built
  engine().RunFrames(1);
  EXPECT_TRUE(c->isLive());
}

TEST_F(ColliderTest, CollidersBelongToTheNearestBodyAboveAndFollowScale) {
  // Kinematic, so gravity leaves the body at the origin and the probe points below can be worked
  // out by hand.
  GameObject* body = Body("Body", {0, 0}, static_cast<int>(RigidbodyType2D::Kinematic));
  GameObject* arm = engine().CreateChild("Arm", body);
  arm->SetLocalPosition({2, 0});
  auto* c = arm->AddComponent<CircleCollider2D>();
  c->SetRadius(0.5f);
  engine().RunFrames(1);
  EXPECT_EQ(c->attachedRigidbody(), body->GetComponent<Rigidbody2D>());
  // The circle is centred at x = 2 with radius 0.5 and so reaches x = 2.5; 2.4 lies just inside.
  EXPECT_TRUE(Physics2D::OverlapPoint({2.4f, 0}));
  body->GetComponent<Rigidbody2D>()->MovePosition({0, 3});
  // One frame is 1/60 s, shorter than a 0.02 s physics step. Two frames add up to 0.033 s, enough
  // for the step that carries out the move.
  engine().RunFrames(2);
  EXPECT_TRUE(Physics2D::OverlapPoint({2.4f, 3})) << "the child's shape moves with the body";
  arm->SetLocalScale({2, 2});
  engine().RunFrames(1);
  // The radius is now 1 around x = 2, reaching x = 3. The point 2.9 was outside the old edge at
  // 2.5, so a shape that had not been rebuilt would fail here.
  EXPECT_TRUE(Physics2D::OverlapPoint({2.9f, 3})) << "radius 0.5 × scale 2";
}

// A shape is checked against its scale only when some scale, parent or collider changed since a
// check that found every shape right; each way a scale can change above a shape must still reach
// it, however many quiet frames came before.
struct ScaleChange {
  const char* name;
  // Receives all four objects of the scene so that one signature fits every case; the lambdas
  // capture nothing, which is what lets them convert to this plain function pointer.
  void (*apply)(GameObject* grand, GameObject* parent, GameObject* shape, GameObject* big);
  float worldScale;  // of the shape afterwards
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const ScaleChange& c, std::ostream* os) { *os << c.name; }

class ShapeScaleTest : public ::testing::TestWithParam<ScaleChange>, public PhysicsFixture {};

TEST_P(ShapeScaleTest, TheShapeFollowsAfterQuietFrames) {
  // Static shapes (no body): a circle of radius 0.5 at (10, 0), two levels below a root.
  GameObject* grand = engine().CreateObject("Grand");
  GameObject* parent = engine().CreateChild("Parent", grand);
  GameObject* shape = engine().CreateChild("Shape", parent);
  shape->SetPosition({10, 0});
  Circle(shape, 0.5f);
  GameObject* big = engine().CreateObject("Big");
  // Placed where the shape already is, so a shape reparented here with a zero local position ends
  // up at x = 10 again.
  big->SetPosition({10, 0});
  big->SetLocalScale({2, 2});
  engine().RunFrames(5);  // built, then quiet frames: nothing changes
  // Pins the starting radius between 0.4 and 0.8, so the checks after the change cannot pass on a
  // shape that was wrong from the beginning.
  ASSERT_TRUE(Physics2D::OverlapPoint({10.4f, 0}));
  ASSERT_FALSE(Physics2D::OverlapPoint({10.8f, 0}));
  GetParam().apply(grand, parent, shape, big);
  engine().RunFrames(2);
  const float radius = 0.5f * GetParam().worldScale;
  // Read back after the change, because reparenting or scaling an ancestor may also have moved the
  // shape.
  const Vec2 centre = shape->position();
  EXPECT_NEAR(shape->lossyScale().x, GetParam().worldScale, 1e-6f);
  // The two probes sit 0.1 either side of the expected edge. For a world scale of 0.5 the radius
  // is 0.25, so the points are 0.15 and 0.35 from the centre.
  EXPECT_TRUE(Physics2D::OverlapPoint(centre + Vec2{radius - 0.1f, 0}));
  EXPECT_FALSE(Physics2D::OverlapPoint(centre + Vec2{radius + 0.1f, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ShapeScaleTest,
    ::testing::Values(
        ScaleChange{"its own scale", [](GameObject*, GameObject*, GameObject* s, GameObject*) { s->SetLocalScale({2, 2}); }, 2.0f},
        ScaleChange{"its parent's scale",
                    [](GameObject*, GameObject* p, GameObject*, GameObject*) { p->SetLocalScale({3, 3}); }, 3.0f},
        ScaleChange{"the root's scale",
                    [](GameObject* g, GameObject*, GameObject*, GameObject*) { g->SetLocalScale({2, 2}); }, 2.0f},
        ScaleChange{"moved under a scaled object, world scale not kept",
                    [](GameObject*, GameObject*, GameObject* s, GameObject* b) {
                      s->SetParent(b, false);
                      s->SetLocalPosition({});
                    },
                    2.0f},
        ScaleChange{"its parent moved under a scaled object",
                    [](GameObject*, GameObject* p, GameObject*, GameObject* b) { p->SetParent(b, false); },
                    2.0f},
        ScaleChange{"the scaled object it was moved under shrinks later",
                    [](GameObject*, GameObject*, GameObject* s, GameObject* b) {
                      // Keeping world scale 1 under a parent of scale 2 leaves a local scale of
                      // 0.5; once the parent shrinks to 1, the world scale becomes 0.5.
                      s->SetParent(b, true);  // keeps its world scale of 1
                      b->SetLocalScale({1, 1});
                    },
                    0.5f}),
    [](const ::testing::TestParamInfo<ScaleChange>& param) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, so "its own
      // scale" turns into "its_own_scale". The results must also stay distinct from one another.
      std::string n = param.param.name;
      for (char& ch : n) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

}  // namespace
}  // namespace hs::test
