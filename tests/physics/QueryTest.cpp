// Line casts: nearest first, at most the buffer, the layer mask, and odd segments.
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "tests/physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

namespace hs::test {
namespace {

// Casts lines through a real physics world and compares the reported hits with known geometry.
// SetUp lays out the same row of posts before each test; a table of segments then checks which
// posts are hit and in what order, and one more cast checks the numbers in a hit. The last test
// adds a ball and moves it by hand. gtest builds a new fixture, and so a new engine, for each
// test.
class QueryTest : public ::testing::Test, public PhysicsFixture {
 protected:
  void SetUp() override {
    // Five posts across the x axis, the middle one on the Link layer.
    for (int i = 0; i < 5; ++i) {
      // Post i is centred at x = i - 2, so Post0 covers x from -2.1 to -1.9, and the posts reach
      // up to y = 0.5.
      GameObject* o = StaticBox(Cat("Post", i), {static_cast<float>(i) - 2.0f, 0}, {0.2f, 1});
      if (i == 2) o->SetLayer(Layers::NameToLayer("Link"));
    }
  }
};

TEST_F(QueryTest, HitsComeNearestFirstUpToTheBufferAndOnlyOnTheMask) {
  RaycastHit2D hits[8];
  struct Case {
    const char* what;
    Vec2 from, to;
    uint32_t mask;
    int size;
    std::vector<std::string> expected;
  };
  const uint32_t link = Layers::GetMask({"Link"});
  // The segment from x = -2 to -0.5 begins at Post0's centre and stops short of Post2's left face
  // at -0.1, which leaves Post0 and Post1.
  const std::vector<Case> cases = {
      {"left to right",
       {-5, 0},
       {5, 0},
       Physics2D::kAllLayers,
       8,
       {"Post0", "Post1", "Post2", "Post3", "Post4"}},
      {"right to left",
       {5, 0},
       {-5, 0},
       Physics2D::kAllLayers,
       8,
       {"Post4", "Post3", "Post2", "Post1", "Post0"}},
      {"buffer of three", {5, 0.2f}, {-5, 0.2f}, Physics2D::kAllLayers, 3, {"Post4", "Post3", "Post2"}},
      {"link layer only", {-5, 0}, {5, 0}, link, 8, {"Post2"}},
      {"everything but links", {-5, 0}, {5, 0}, ~link, 8, {"Post0", "Post1", "Post3", "Post4"}},
      {"misses above", {-5, 2}, {5, 2}, Physics2D::kAllLayers, 8, {}},
      {"starts inside a post", {-2, 0}, {-0.5f, 0}, Physics2D::kAllLayers, 8, {"Post0", "Post1"}},
      {"zero length inside", {1, 0}, {1, 0}, Physics2D::kAllLayers, 8, {"Post3"}},
      {"zero length outside", {0.5f, 0}, {0.5f, 0}, Physics2D::kAllLayers, 8, {}},
      {"empty buffer", {-5, 0}, {5, 0}, Physics2D::kAllLayers, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = Physics2D::LinecastNonAlloc(c.from, c.to, c.mask, hits, c.size);
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(hits[i].gameObject()->name());
    EXPECT_EQ(names, c.expected);
    for (int i = 1; i < n; ++i) EXPECT_LE(hits[i - 1].fraction, hits[i].fraction);
  }
  // A hit tells where and how the line met the surface.
  ASSERT_EQ(Physics2D::LinecastNonAlloc({-5, 0}, {5, 0}, Physics2D::kAllLayers, hits, 1), 1);
  EXPECT_NEAR(hits[0].point.x, -2.1f, 1e-4);
  EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-4);
  // The line is 10 long and meets Post0's left face after 2.9.
  EXPECT_NEAR(hits[0].fraction, 0.29f, 1e-4);
  EXPECT_NEAR(hits[0].distance, 2.9f, 1e-3);
  EXPECT_EQ(hits[0].rigidbody(), nullptr) << "a static collider has no body";
}

TEST_F(QueryTest, ACastSeesBodiesMovedByCodeThisFrame) {
  GameObject* ball = Body("Ball", {0, 5}, static_cast<int>(RigidbodyType2D::Kinematic));
  Circle(ball, 0.3f);
  engine().RunFrames(1);
  // No frame runs between this move and the cast, so the cast must pick up the new pose itself; at
  // y = 5 a ball of radius 0.3 would be missed.
  ball->SetPosition({0, 3});
  RaycastHit2D hit;
  ASSERT_EQ(Physics2D::LinecastNonAlloc({-1, 3}, {1, 3}, Physics2D::kAllLayers, &hit, 1), 1);
  EXPECT_EQ(hit.GetComponent<Rigidbody2D>(), ball->GetComponent<Rigidbody2D>());
}

}  // namespace
}  // namespace hs::test
