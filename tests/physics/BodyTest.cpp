// Bodies on a real Box2D world: transforms in step with bodies, kinematic moves, gravity,
// activation and interpolation.
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "tests/physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

namespace hs::test {
namespace {

class BodyTest : public ::testing::Test, public PhysicsFixture {};

// Moves a kinematic body a fixed distance every physics step, the way moving platforms do.
class Mover final : public Component {
 public:
  Vec2 step{0.05f, 0.0f};
  void FixedUpdate() override {
    auto* rb = GetComponent<Rigidbody2D>();
    rb->MovePosition(rb->position() + step);
  }
};

TEST_F(BodyTest, TransformFollowsTheBodyAndCodeMovesTeleportIt) {
  GameObject* ball = Body("Ball", {0, 5});
  Circle(ball, 0.25f);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  engine().RunSeconds(0.5);
  EXPECT_LT(ball->position().y, 4.0f) << "the transform is written from the falling body";
  EXPECT_NEAR(rb->position().y, ball->position().y, 1e-5);

  // Code moves the transform between steps: the body jumps there before the next step.
  ball->SetPosition({3, 10});
  engine().RunFrames(2);
  EXPECT_NEAR(ball->position().x, 3.0f, 1e-4);
  EXPECT_GT(ball->position().y, 9.5f);

  // A parent moved by code carries a resting child body with it.
  GameObject* parent = engine().CreateObject("Shelf");
  GameObject* child = engine().CreateChild("Crate", parent);
  child->SetLocalPosition({0, 0});
  auto* crb = child->AddComponent<Rigidbody2D>();
  crb->SetBodyType(RigidbodyType2D::Kinematic);
  Box(child, {0.5f, 0.5f});
  engine().RunFrames(2);
  parent->SetPosition({-4, 2});
  engine().RunFrames(2);
  EXPECT_NEAR(crb->b2body() ? crb->position().x : 0.0f, -4.0f, 1e-4);
  EXPECT_NEAR(crb->position().y, 2.0f, 1e-4);
}

TEST_F(BodyTest, KinematicMoveReachesItsTargetInOneStepAndCarriesARestingBox) {
  GameObject* platform = Body("Platform", {0, 0}, static_cast<int>(RigidbodyType2D::Kinematic));
  Box(platform, {4, 0.2f});
  GameObject* box = Body("Box", {0, 0.35f});
  Box(box, {0.5f, 0.5f});
  engine().RunSeconds(1.0);  // the box settles on the platform
  const float boxY = box->position().y;
  EXPECT_NEAR(boxY, 0.35f, 0.02f);

  auto* rb = platform->GetComponent<Rigidbody2D>();
  const Vec2 target{0.123f, 0.0f};
  rb->MovePosition(target);
  world().PhysicsStep(engine(), 0.02f);
  EXPECT_EQ(rb->position(), target) << "a kinematic move lands exactly on its target";
  EXPECT_EQ(platform->position(), target);
  EXPECT_EQ(rb->velocity(), Vec2{}) << "the move lasts one step";

  platform->AddComponent<Mover>();
  engine().RunSeconds(1.0);  // friction brings the box up to the platform's speed
  const float boxX = box->position().x, platformX = platform->position().x;
  engine().RunSeconds(1.0);  // 50 steps of 0.05
  const float moved = platform->position().x - platformX;
  EXPECT_NEAR(moved, 2.5f, 0.06f);
  EXPECT_NEAR(box->position().x - boxX, moved, 0.05f) << "friction carries the box along";
  EXPECT_NEAR(box->position().y, boxY, 0.02f) << "it stays on top";
}

TEST_F(BodyTest, GravityIsReadAndSetAtRunTimeAndWakesSleepingBodies) {
  EXPECT_EQ(Physics2D::gravity(), (Vec2{0.0f, -9.81f})) << "from physics.json";
  StaticBox("Floor", {0, -0.5f}, {20, 1});
  GameObject* box = Body("Box", {0, 0.25f});
  Box(box, {0.5f, 0.5f});
  auto* rb = box->GetComponent<Rigidbody2D>();
  engine().RunSeconds(3.0);
  ASSERT_FALSE(rb->IsAwake()) << "a box at rest falls asleep";
  // Wind: a sideways part; the vertical part is kept.
  Physics2D::SetGravity({3.0f, Physics2D::gravity().y});
  EXPECT_EQ(Physics2D::gravity(), (Vec2{3.0f, -9.81f}));
  EXPECT_TRUE(rb->IsAwake());
  const float x = box->position().x;
  box->GetComponent<BoxCollider2D>()->SetFriction(0.0f);
  engine().RunSeconds(0.5);
  EXPECT_GT(box->position().x, x + 0.2f);
}

TEST_F(BodyTest, DeactivationDisablesAndReactivationRestoresAndDestructionRemoves) {
  GameObject* ball = Body("Ball", {0, 5});
  Circle(ball, 0.25f);
  engine().RunFrames(3);
  ASSERT_EQ(world().bodyCount(), 1);
  ball->SetActive(false);
  const float y = ball->position().y;
  engine().RunSeconds(0.5);
  EXPECT_EQ(ball->position().y, y) << "an inactive body does not move";
  EXPECT_FALSE(world().OverlapPoint(ball->position(), Physics2D::kAllLayers)) << "nor collide";
  ball->SetPosition({2, 8});
  ball->SetActive(true);
  engine().RunFrames(2);
  EXPECT_NEAR(ball->position().x, 2.0f, 1e-4) << "it comes back where the transform was put";
  EXPECT_LT(ball->position().y, 8.0f);
  EXPECT_TRUE(world().OverlapPoint(ball->position(), Physics2D::kAllLayers));
  engine().Destroy(ball);
  engine().Tick();
  EXPECT_EQ(world().bodyCount(), 0);
}

TEST_F(BodyTest, DrawingAsksForInterpolatedPosesAndTransformsKeepTrueOnes) {
  GameObject* ball = Body("Ball", {0, 5});
  Circle(ball, 0.25f);
  GameObject* face = engine().CreateChild("Face", ball);
  face->SetLocalPosition({0.5f, 0.0f});
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetVelocity({10, 0});
  rb->SetAngularVelocity(90.0f);
  rb->SetGravityScale(0.0f);
  engine().RunFrames(10);
  // Call the frame's stages by hand: a step, then drawing between it and the next.
  world().PhysicsStep(engine(), 0.02f);
  const Vec2 truth = ball->position();
  const float turn = ball->rotation();
  const Vec2 faceTruth = face->position();
  world().Render(engine(), 0.5f);
  EXPECT_EQ(ball->position(), truth) << "drawing moved nothing";
  EXPECT_EQ(ball->rotation(), turn);
  EXPECT_EQ(face->position(), faceTruth);
  const Vec2 drawn = world().DrawnPoint(*ball, {});
  EXPECT_NEAR(drawn.x, truth.x - 0.1f, 1e-3) << "half way between the last two steps";
  EXPECT_NEAR(drawn.y, truth.y, 1e-4);
  const float drawnTurn = world().DrawnRotation(*ball);
  EXPECT_NEAR(drawnTurn, turn - 0.9f, 0.02f) << "and about half a step's turn back";
  // What moves with the body is drawn with it, turned about the body.
  const Vec2 faceDrawn = world().DrawnPoint(*face, {});
  const Vec2 expected = drawn + Vec2{0.5f, 0.0f}.Rotated(drawnTurn);
  EXPECT_NEAR(faceDrawn.x, expected.x, 1e-4);
  EXPECT_NEAR(faceDrawn.y, expected.y, 1e-4);
  GameObject* elsewhere = engine().CreateObject("Elsewhere");
  elsewhere->SetPosition({3, 3});
  EXPECT_EQ(world().DrawnPoint(*elsewhere, {1, 0}), elsewhere->TransformPoint({1, 0}));

  // Code that moves the body after drawing was worked out sees it drawn where it was put.
  ball->SetPosition(truth + Vec2{0.0f, 1.0f});
  EXPECT_EQ(world().DrawnPoint(*ball, {}), ball->position());

  // A teleported body is drawn where it was put, not somewhere along the jump.
  world().PhysicsStep(engine(), 0.02f);
  rb->SetPosition({-5, 5});
  world().Render(engine(), 0.5f);
  EXPECT_EQ(world().DrawnPoint(*ball, {}), (Vec2{-5.0f, 5.0f}));
  EXPECT_EQ(ball->position().x, -5.0f);
}

TEST_F(BodyTest, BodyOnAnUnknownLayerIsRefusedWithOneLine) {
  EventRecorder rec;
  GameObject* o = engine().CreateObject("Ghost");
  o->SetLayer(-1);
  o->AddComponent<Rigidbody2D>();
  Circle(o, 0.2f);
  engine().RunFrames(3);
  EXPECT_EQ(world().bodyCount(), 0);
  const auto logs = rec.OfKind("log");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0]["msg"],
            "PHYSICS: (created at run time): Ghost: Rigidbody2D refused: the object's layer is unknown");
}

}  // namespace
}  // namespace hs::test
