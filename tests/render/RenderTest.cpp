// The renderer, driven headless: where sprites, polylines, meshes and particles land in the
// picture, how cameras clear and cull, bad art, screenshots, letterboxing and resolution.
#include "tests/MissingLibrary.h"
#include "tests/TempDir.h"
#include "tests/render/RenderTestSupport.h"

#include "platform/engine/DataPaths.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/RingSource.h"
#include "platform/input/Input.h"
#include "platform/os/Screen.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageLibrary.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RuntimeArt.h"
#include "platform/render/SoftSpriteRenderer.h"
#include "platform/render/SpriteRenderer.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

namespace hs::test {
namespace {

const Color kSky{0.2f, 0.4f, 0.8f, 1.0f};
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

// Camera at the origin showing 4.8 units up and down: 100 pixels per unit on 540 × 960, the
// world origin at pixel (270, 480).
struct Scene100 : RenderRig {
  Scene100() { AddCamera({0, 0}, 4.8f, kSky); }
};

SpriteRenderer* AddSprite(Engine& e, const char* art, Vec2 at, float rotation = 0.0f, Vec2 scale = {1, 1}) {
  GameObject* o = e.CreateObject("Sprite");
  o->SetLocalPosition(at);
  o->SetLocalRotation(rotation);
  o->SetLocalScale(scale);
  auto* s = o->AddComponent<SpriteRenderer>();
  s->sprite = art;
  return s;
}

struct SpriteCase {
  const char* name;
  Vec2 position;
  float rotation;
  Vec2 scale;
  std::vector<std::pair<int, int>> red;  // pixels that must show the sprite
  std::vector<std::pair<int, int>> sky;  // pixels that must not
};

TEST(Render, SpriteLandsOnTheExpectedPixels) {
  const std::vector<SpriteCase> cases = {
      // 1 × 1 unit square centred at world (1, 2) → pixels 320..420 × 230..330.
      {"placed",
       {1, 2},
       0,
       {1, 1},
       {{370, 280}, {323, 233}, {417, 327}},
       {{316, 280}, {424, 280}, {370, 226}, {370, 334}}},
      // Scaled 2 × 0.5 at the origin → 170..370 × 455..505.
      {"scaled",
       {0, 0},
       0,
       {2, 0.5f},
       {{175, 480}, {365, 480}, {270, 458}},
       {{165, 480}, {375, 480}, {270, 450}}},
      // Turned 45°: the corners now lie on the axes, 70.7 px from the centre.
      {"turned",
       {0, 0},
       45,
       {1, 1},
       {{270, 480}, {335, 480}, {270, 415}},
       {{320, 430}, {220, 530}, {345, 480}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene100 rig;
    AddSprite(rig.engine(), "test/red_square.svg", c.position, c.rotation, c.scale);
    const PixelImage img = rig.Frame();
    ASSERT_EQ(img.width, 540);
    for (auto [x, y] : c.red) EXPECT_TRUE(Near(img.At(x, y), kRed)) << x << "," << y;
    for (auto [x, y] : c.sky) EXPECT_TRUE(Near(img.At(x, y), kSky)) << x << "," << y;
  }
}

// Physics steps 50 times a second and this screen refreshes 144 times: a moving body is drawn
// part of the way between its last two steps, while its transform keeps the true pose for the
// game at every moment, drawing included.
TEST(Render, MovingBodiesAreDrawnBetweenStepsAndKeepTheirTruePoses) {
  EngineConfig c;
  c.dataDir = RenderFixtures();
  c.headless = true;
  c.virtualFrameSeconds = 1.0 / 144.0;
  Engine engine(c);
  engine.scenes().SetActiveScene(engine.scenes().CreateScene("Test"));
  // In the program's order: physics works out the drawn poses, then the renderer draws.
  PhysicsWorld& world = engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
  RenderSystem& render = engine.AddSystem(std::make_unique<RenderSystem>(engine));
  GameObject* cam = engine.CreateObject("Camera");
  cam->SetTag("MainCamera");
  cam->SetLocalZ(-10.0f);
  cam->AddComponent<Camera>()->orthographicSize = 4.8f;
  cam->GetComponent<Camera>()->backgroundColor = kSky;
  SpriteRenderer* sprite = AddSprite(engine, "test/red_square.svg", {-2, 0});
  auto* rb = sprite->go().AddComponent<Rigidbody2D>();
  sprite->go().AddComponent<BoxCollider2D>()->SetSize({1, 1});
  rb->SetGravityScale(0.0f);
  engine.RunFrames(3);
  rb->SetVelocity({10, 0});  // 0.2 units (20 pixels) a step
  engine.RunFrames(8);       // a few steps under way
  int between = 0;
  for (int frame = 0; frame < 20; ++frame) {
    engine.Tick();
    const float truth = sprite->go().position().x;
    const double alpha = engine.time().accumulator / engine.time().fixedDeltaTime;
    const PixelImage img = render.Capture();
    int left = -1;
    for (int x = 0; x < img.width && left < 0; ++x) {
      if (Near(img.At(x, 480), kRed)) left = x;
    }
    ASSERT_GE(left, 0) << "frame " << frame;
    const float drawnCentre = (static_cast<float>(left) - 270.0f) / 100.0f + 0.5f;
    const float expected = truth - 0.2f * static_cast<float>(1.0 - alpha);
    EXPECT_NEAR(drawnCentre, expected, 0.015f) << "frame " << frame << ", " << alpha << " of a step";
    EXPECT_EQ(truth, rb->position().x) << "the transform holds the body's own pose";
    between += truth - drawnCentre > 0.05f;
  }
  EXPECT_GT(between, 5) << "most frames fall between two steps";
  (void)world;
}

TEST(Render, FlipAndTintAndSortingOrder) {
  Scene100 rig;
  // Left half green, right half blue; flipped it swaps.
  SpriteRenderer* split = AddSprite(rig.engine(), "test/split.svg", {0, 0});
  split->flipX = true;
  SpriteRenderer* over = AddSprite(rig.engine(), "test/red_square.svg", {0, 2});
  SpriteRenderer* under = AddSprite(rig.engine(), "test/split.svg", {0, 2});
  over->sortingOrder = 5;
  over->color = {1, 1, 1, 0.5f};
  under->sortingOrder = -5;
  const PixelImage img = rig.Frame();
  EXPECT_TRUE(Near(img.At(220, 480), {0, 0, 1, 1}));  // left shows blue when flipped
  EXPECT_TRUE(Near(img.At(320, 480), {0, 1, 0, 1}));
  // Half-transparent red over the green left half of the lower-order sprite.
  EXPECT_TRUE(Near(img.At(240, 280), {0.5f, 0.5f, 0, 1}, 0.06f));
}

TEST(Render, PolylineWidthInPixels) {
  struct Case {
    float startWidth, endWidth;
    int column;    // pixel column to measure
    int expected;  // covered pixels in that column
  };
  // A line from world x -2 to 2 (pixels 70 to 470) along y = 0.
  const std::vector<Case> cases = {
      {0.5f, 0.5f, 270, 50}, {0.2f, 0.6f, 80, 21}, {0.2f, 0.6f, 460, 59}, {0.1f, 0.1f, 200, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startWidth << "→" << c.endWidth << " at " << c.column);
    Scene100 rig;
    GameObject* o = rig.engine().CreateObject("Rope");
    auto* line = o->AddComponent<LineRenderer>();
    line->SetPositions({{-2, 0}, {0, 0}, {2, 0}});
    line->SetWidth(c.startWidth, c.endWidth);
    line->SetColor(kRed);
    const PixelImage img = rig.Frame();
    // Coverage summed down the column (edges are feathered, so partly covered pixels count partly).
    float covered = 0.0f;
    for (int y = 0; y < img.height; ++y)
      covered += Clamp01((img.At(c.column, y).r - kSky.r) / (1.0f - kSky.r));
    EXPECT_NEAR(covered, c.expected, 1.0f);
  }
}

TEST(Render, PolylineBendsAndCapsAndFades) {
  Scene100 rig;
  GameObject* o = rig.engine().CreateObject("Rope");
  auto* line = o->AddComponent<LineRenderer>();
  line->SetPositions({{-1, 1}, {0, 0}, {1, 1}});  // a V
  line->SetWidth(0.2f, 0.2f);
  line->numCapVertices = 4;
  line->SetColor(kRed);
  PixelImage img = rig.Frame();
  EXPECT_TRUE(Near(img.At(270, 480), kRed));  // the bend
  EXPECT_TRUE(Near(img.At(170, 380), kRed));  // an end
  EXPECT_TRUE(Near(img.At(163, 373), kRed));  // the round cap beyond it
  EXPECT_TRUE(Near(img.At(270, 420), kSky));  // inside the V
  line->SetAlpha(0.0f);
  img = rig.Frame();
  EXPECT_TRUE(Near(img.At(270, 480), kSky));
}

TEST(Render, CamerasClearDrawInDepthOrderAndCull) {
  RenderRig rig;
  // The far background camera clears to sky; the level camera on top clears depth only.
  rig.AddCamera({-700, 0}, 4.8f, kSky, -1.0f, "Untagged");
  GameObject* front = rig.AddCamera({0, 0}, 4.8f, {0, 0, 0, 1}, 0.0f);
  front->GetComponent<Camera>()->clearFlags = CameraClearFlags::Depth;
  AddSprite(rig.engine(), "test/red_square.svg", {-700, 0});  // seen only by the back camera
  SpriteRenderer* level = AddSprite(rig.engine(), "test/split.svg", {1.5f, 0});  // pixels 320..520
  level->go().SetLayer(5);
  PixelImage img = rig.Frame();
  EXPECT_TRUE(Near(img.At(400, 480), {0, 1, 0, 1}));
  EXPECT_TRUE(Near(img.At(250, 480), kRed));  // the back camera's picture shows beside the level sprite
  EXPECT_TRUE(Near(img.At(20, 20), kSky));
  // Culling the level layer from the front camera leaves only the background's picture.
  front->GetComponent<Camera>()->cullingMask.value = ~(1u << 5);
  img = rig.Frame();
  EXPECT_TRUE(Near(img.At(400, 480), kSky));
  EXPECT_TRUE(Near(img.At(250, 480), kRed));
  EXPECT_EQ(Camera::main(), front->GetComponent<Camera>());
}

TEST(Render, ScreenAndWorldPointsRoundTrip) {
  Scene100 rig;
  rig.engine().Tick();
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  cam->go().SetLocalPosition({3, -1});
  EXPECT_NEAR(cam->ScreenToWorldPoint({270, 480}).x, 3.0f, 1e-4f);
  EXPECT_NEAR(cam->ScreenToWorldPoint({270, 480}).y, -1.0f, 1e-4f);
  // Screen y runs up from the bottom edge.
  EXPECT_NEAR(cam->ScreenToWorldPoint({0, 0}).x, 3.0f - 2.7f, 1e-4f);
  EXPECT_NEAR(cam->ScreenToWorldPoint({0, 0}).y, -1.0f - 4.8f, 1e-4f);
  const Vec2 s = cam->WorldToScreenPoint({4.5f, 0.5f});
  EXPECT_NEAR(s.x, 420.0f, 1e-3f);
  EXPECT_NEAR(s.y, 630.0f, 1e-3f);
  EXPECT_NEAR(cam->ViewportToWorldPoint({1, 1}).y, 3.8f, 1e-4f);
}

TEST(Render, BadArtDrawsAPlaceholderAndSaysSoOnce) {
  EventRecorder events;
  SetLogToStderr(false);
  Scene100 rig;
  AddSprite(rig.engine(), "test/missing.svg", {-1, 0});
  AddSprite(rig.engine(), "test/broken.svg", {1, 0});
  AddSprite(rig.engine(), "../../secret.svg", {0, 2});
  PixelImage img = rig.Frame();
  img = rig.Frame();
  SetLogToStderr(true);
  const auto isChecker = [](Color c) {
    return Near(c, {1, 0, 1, 1}) || Near(c, {40 / 255.f, 0, 40 / 255.f, 1});
  };
  EXPECT_TRUE(isChecker(img.At(170, 480)));
  EXPECT_TRUE(isChecker(img.At(370, 480)));
  EXPECT_TRUE(isChecker(img.At(270, 280)));
  int missing = 0, broken = 0, outside = 0;
  for (const auto& e : events.OfKind("log")) {
    const std::string msg = e["msg"];
    missing += msg.find("test/missing.svg") != std::string::npos;
    broken += msg.find("test/broken.svg") != std::string::npos;
    outside += msg.find("secret.svg") != std::string::npos;
  }
  EXPECT_EQ(missing, 1);
  EXPECT_EQ(broken, 1);
  EXPECT_EQ(outside, 1);
}

TEST(Render, WithoutSdlImageArtIsDrawnAsPlaceholdersAndSaidOnce) {
  MissingLibrary absent(ImageLibrary());
  EventRecorder events;
  SetLogToStderr(false);
  Scene100 rig;
  AddSprite(rig.engine(), "test/red_square.svg", {-1, 0});
  AddSprite(rig.engine(), "test/red_square.svg", {1, 0}, 0.0f, {0.5f, 0.5f});
  PixelImage img = rig.Frame();
  img = rig.Frame();
  // A picture that arrives at run time cannot be decoded either: a PNG header of 1 x 1 pixels.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\0\0\0\0", 33);
  ASSERT_TRUE(PeekPictureSize(png));
  std::string why;
  EXPECT_FALSE(DecodePicture(png, 1 << 20, &why));
  SetLogToStderr(true);
  const auto isChecker = [](Color c) {
    return Near(c, {1, 0, 1, 1}) || Near(c, {40 / 255.f, 0, 40 / 255.f, 1});
  };
  EXPECT_TRUE(isChecker(img.At(170, 480)));
  EXPECT_TRUE(isChecker(img.At(370, 480)));
  int said = 0;
  for (const auto& e : events.OfKind("log")) {
    said += e["msg"].get<std::string>().find("SDL_image could not be loaded") != std::string::npos;
  }
  EXPECT_EQ(said, 1);
  EXPECT_NE(why.find("SDL_image"), std::string::npos) << why;
}

TEST(Render, ArtIsRasterisedOncePerSize) {
  Scene100 rig;
  SpriteRenderer* s = AddSprite(rig.engine(), "test/red_square.svg", {0, 0});
  rig.Frame();
  const long long first = rig.render().device().art().rasterisations();
  EXPECT_EQ(first, 1);
  for (int i = 0; i < 20; ++i) rig.Frame();
  EXPECT_EQ(rig.render().device().art().rasterisations(), first);
  // A sprite that grows smoothly is rasterised at a handful of sizes, not every frame.
  for (int i = 0; i < 60; ++i) {
    s->go().SetLocalScale({1.0f + i * 0.01f, 1.0f + i * 0.01f});
    rig.Frame();
  }
  EXPECT_LE(rig.render().device().art().rasterisations(), first + 8);
}

class SquashRing final : public Component, public RingSource {
 public:
  std::vector<Vec2> points, rest;
  Vec2 centre;
  const std::vector<Vec2>& RingPoints() const override { return points; }
  Vec2 RingCentre() const override { return centre; }
  const std::vector<Vec2>& RingRestOffsets() const override { return rest; }
  void Set(float sx, float sy, float turn = 0.0f) {
    points.clear();
    rest.clear();
    for (int i = 0; i < 24; ++i) {
      const Vec2 d = Vec2{0.5f, 0}.Rotated(i * 15.0f);
      rest.push_back(d);
      points.push_back(centre + Vec2{d.x * sx, d.y * sy}.Rotated(turn));
    }
  }
};

TEST(Render, SoftSpriteFollowsItsRing) {
  Scene100 rig;
  GameObject* o = rig.engine().CreateObject("Blob");
  auto* ring = o->AddComponent<SquashRing>();
  auto* soft = o->AddComponent<SoftSpriteRenderer>();
  soft->sprite = "test/red_square.svg";
  ring->Set(1, 1);
  PixelImage img = rig.Frame();
  EXPECT_TRUE(Near(img.At(270, 480), kRed));
  EXPECT_TRUE(Near(img.At(310, 480), kRed));
  EXPECT_TRUE(Near(img.At(340, 480), kSky));  // beyond the round mesh
  EXPECT_TRUE(Near(img.At(305, 445), kRed));  // inside the circle's diagonal
  // Squashed: twice as wide, half as tall.
  ring->Set(2, 0.5f);
  img = rig.Frame();
  EXPECT_TRUE(Near(img.At(360, 480), kRed));
  EXPECT_TRUE(Near(img.At(270, 440), kSky));
  // Without a ring the art is drawn flat, as a plain sprite.
  ring->points.clear();
  img = rig.Frame();
  EXPECT_TRUE(Near(img.At(315, 435), kRed));
}

// A ring that has rolled half a turn (squashed a little on the way) turns its art upside down,
// unless the art is kept upright, when its top stays up and the squash still shows.
TEST(Render, UprightSoftSpriteKeepsItsTopUpAsTheRingRolls) {
  const Color kGreen{0, 1, 0, 1};
  Scene100 rig;
  GameObject* o = rig.engine().CreateObject("Blob");
  auto* ring = o->AddComponent<SquashRing>();
  auto* soft = o->AddComponent<SoftSpriteRenderer>();
  soft->sprite = "test/red_top.svg";
  ring->Set(1.2f, 0.8f, 180.0f);
  PixelImage img = rig.Frame();
  EXPECT_TRUE(Near(img.At(270, 460), kGreen));  // above the centre: the art's bottom
  soft->upright = true;
  img = rig.Frame();
  EXPECT_TRUE(Near(img.At(270, 460), kRed));
  EXPECT_TRUE(Near(img.At(270, 500), kGreen));
  EXPECT_TRUE(Near(img.At(322, 474), kRed)) << "squashed wider, and the squash still shows";
  // A quarter turn: still upright.
  ring->Set(1, 1, 90.0f);
  img = rig.Frame();
  EXPECT_TRUE(Near(img.At(270, 450), kRed));
  EXPECT_TRUE(Near(img.At(270, 510), kGreen));
}

TEST(Render, ParticlesBurstLiveAndDie) {
  Scene100 rig;
  GameObject* o = rig.engine().CreateObject("Confetti");
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->looping = false;
  ps->duration = 1.0f;
  ps->rateOverTime = 0.0f;
  ps->bursts = {{0.0f, 12}, {0.5f, 8}};
  ps->startLifetime = FloatRange(0.8f);
  ps->startSpeed = FloatRange(1.0f, 2.0f);
  ps->startSize = FloatRange(0.3f);
  ps->startColor = kRed;
  ps->Play();
  rig.engine().Tick();
  EXPECT_EQ(ps->particleCount(), 12);
  rig.engine().RunSeconds(0.5);
  EXPECT_EQ(ps->particleCount(), 20);
  EXPECT_TRUE(ps->isPlaying());
  rig.engine().RunSeconds(1.0);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST(Render, ParticlesAdvanceByHandWhileTheGameIsFrozen) {
  Scene100 rig;
  GameObject* o = rig.engine().CreateObject("Hearts");
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->rateOverTime = 10.0f;
  ps->startLifetime = FloatRange(10.0f);
  ps->startSpeed = FloatRange(1.0f);
  ps->direction = 90.0f;
  ps->shapeAngle = 0.0f;
  ps->gravityModifier = 0.0f;
  ps->startColor = kRed;
  ps->startSize = FloatRange(0.4f);
  rig.engine().time().timeScale = 0.0f;
  rig.engine().RunFrames(30);
  EXPECT_EQ(ps->particleCount(), 0);  // frozen: nothing moves by itself
  ps->Simulate(1.0f, true, false);
  EXPECT_EQ(ps->particleCount(), 10);
  EXPECT_TRUE(ps->isPlaying());
  // The first particle has flown about one unit straight up, and it is drawn there.
  float highest = 0.0f;
  for (const auto& p : ps->particles()) highest = std::max(highest, p.position.y);
  EXPECT_NEAR(highest, 1.0f, 0.12f);
  const PixelImage img = rig.Frame();
  EXPECT_GT(img.At(270, 480 - static_cast<int>(highest * 100)).r, 0.6f);
  // Restarting starts from nothing.
  ps->Simulate(0.05f, true, true);
  EXPECT_LE(ps->particleCount(), 1);
}

TEST(Render, SameSeedSameParticles) {
  const auto run = [] {
    Scene100 rig;
    auto* ps = rig.engine().CreateObject("P")->AddComponent<ParticleSystem>();
    ps->startSpeed = FloatRange(0.5f, 3.0f);
    ps->shapeAngle = 60.0f;
    rig.engine().RunFrames(40);
    std::vector<float> xs;
    for (const auto& p : ps->particles()) xs.push_back(p.position.x);
    return xs;
  };
  EXPECT_EQ(run(), run());
}

TEST(Render, LetterboxKeepsThePicturesAspect) {
  RigOptions o;
  o.width = 1080;  // a landscape output: bars left and right
  o.height = 960;
  RenderRig rig(o);
  rig.AddCamera({0, 0}, 4.8f, kSky);
  AddSprite(rig.engine(), "test/red_square.svg", {0, 0});
  const PixelImage img = rig.Frame();
  ASSERT_EQ(img.width, 1080);
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::height(), 960);
  EXPECT_TRUE(Near(img.At(100, 480), Color::Black()));  // bar
  EXPECT_TRUE(Near(img.At(300, 100), kSky));            // picture starts at x 270
  EXPECT_TRUE(Near(img.At(540, 480), kRed));            // world origin in the middle
  EXPECT_TRUE(Near(img.At(1000, 480), Color::Black()));
  const Vec2 s = rig.render().WindowToScreen({540, 480});
  EXPECT_NEAR(s.x, 270.0f, 1e-3f);
  EXPECT_NEAR(s.y, 480.0f, 1e-3f);
  EXPECT_LT(rig.render().WindowToScreen({100, 480}).x, 0.0f);  // on the bar: outside the picture
  const Vec2 back = rig.render().ScreenToWindow(s);
  EXPECT_NEAR(back.x, 540.0f, 1e-3f);
  // The input layer gets the same mapping, for window points with y up.
  const Vec2 viaInput = Input::WindowToGame({540 + 100, 480 + 200});
  EXPECT_NEAR(viaInput.x, 370.0f, 1e-3f);
  EXPECT_NEAR(viaInput.y, 680.0f, 1e-3f);
}

TEST(Render, SetResolutionLowersThePicture) {
  EventRecorder events;
  Scene100 rig;
  AddSprite(rig.engine(), "test/red_square.svg", {0, 0});
  rig.Frame();
  // The headless display is the picture itself (540 × 960): asking for half of it halves the picture.
  Screen::SetResolution(270, 480, true);
  const PixelImage img = rig.Frame();
  EXPECT_EQ(Screen::width(), 270);
  EXPECT_EQ(Screen::height(), 480);
  EXPECT_EQ(img.width, 540);  // still shown over the whole output
  EXPECT_TRUE(Near(img.At(270, 480), kRed, 0.1f));
  EXPECT_TRUE(Near(img.At(270, 380), kSky, 0.1f));
  ASSERT_EQ(events.OfKind("resolution").size(), 1u);
  EXPECT_EQ(events.OfKind("resolution")[0]["width"], 270);
  Screen::SetResolution(5000, 5000, false);  // never finer than the output
  rig.Frame();
  EXPECT_EQ(Screen::width(), 540);
}

TEST(Render, ScreenshotAtATimeAndAtShutdown) {
  const TempDir dir("shots");
  struct Case {
    double at;
    int frames;
    bool red;  // the sprite appears after 0.5 s
  };
  for (const Case c :
       {Case{0.25, 60, false}, Case{1.0, 90, true}, Case{-1.0, 20, false}, Case{-1.0, 50, true}}) {
    SCOPED_TRACE(testing::Message() << "at " << c.at << ", frames " << c.frames);
    const std::string file = (dir / "shot.png").string();
    std::filesystem::remove(file);
    {
      RigOptions o;
      o.screenshotFile = file;
      o.screenshotAt = c.at;
      RenderRig rig(o);
      rig.AddCamera({0, 0}, 4.8f, kSky);
      SpriteRenderer* s = AddSprite(rig.engine(), "test/red_square.svg", {0, 0});
      s->SetEnabled(false);
      for (int i = 0; i < c.frames; ++i) {
        rig.engine().Tick();
        if (rig.engine().time().time >= 0.5 - 1e-9) s->SetEnabled(true);
      }
    }
    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 540);
    EXPECT_EQ(png->h, 960);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(static_cast<Uint32*>(png->pixels)[480 * (png->pitch / 4) + 270], png->format, &r, &g, &b);
    EXPECT_EQ(r > 200 && g < 50, c.red) << int(r) << "," << int(g) << "," << int(b);
    SDL_FreeSurface(png);
  }
}

TEST(Render, NullBackEndStillAnswersScreenQuestions) {
  RigOptions o;
  o.drawNothing = true;
  o.width = 600;
  o.height = 800;
  RenderRig rig(o);
  rig.AddCamera({0, 0}, 5.0f, kSky);
  AddSprite(rig.engine(), "test/red_square.svg", {0, 0});
  rig.engine().RunFrames(3);
  EXPECT_TRUE(rig.render().drawsNothing());
  EXPECT_TRUE(rig.render().Capture().rgba.empty());
  EXPECT_EQ(Screen::height(), 800);
  EXPECT_NEAR(Camera::main()->ScreenToWorldPoint({300, 800}).y, 5.0f, 1e-4f);
}

}  // namespace
}  // namespace hs::test

namespace hs::test {
namespace {

// The look test scene with the game's own art: everything draws, nothing falls back.
TEST(Render, TheLookSceneDrawsWithoutPlaceholders) {
  EventRecorder events;
  RigOptions o;
  o.dataDir = hs::GameDataPaths().data.string();
  RenderRig rig(o);
  ASSERT_TRUE(rig.engine().scenes().LoadSceneNow("RenderTest"));
  rig.engine().RunSeconds(1.0);
  const PixelImage img = rig.Frame();
  for (const auto& e : events.OfKind("log")) ADD_FAILURE() << e["msg"];
  int checker = 0, white = 0;
  for (int y = 0; y < img.height; y += 2) {
    for (int x = 0; x < img.width; x += 2) {
      const Color c = img.At(x, y);
      checker += Near(c, {1, 0, 1, 1}) ? 1 : 0;
      // The label's letters on the button (bottom centre).
      if (y > 830 && y < 900 && x > 150 && x < 390) white += c.r > 0.95f && c.g > 0.95f && c.b > 0.95f;
    }
  }
  EXPECT_EQ(checker, 0);
  EXPECT_GT(white, 100);
  const Color button = img.At(150, 870);
  EXPECT_GT(button.g, button.r + 0.2f);  // the green button
}

}  // namespace
}  // namespace hs::test

namespace hs::test {
namespace {

// Headless runs draw nothing until a picture is asked for; the frame is still laid out, and a
// capture draws the frame it is asked about, as the player would have seen it.
TEST(Render, HeadlessDrawsOnlyForAPicture) {
  Scene100 rig;
  AddSprite(rig.engine(), "test/red_square.svg", {0, 0});
  rig.engine().RunFrames(5);
  EXPECT_EQ(rig.render().framesDrawn(), 0);
  EXPECT_EQ(Screen::width(), 540);
  const PixelImage img = rig.render().Capture();
  EXPECT_EQ(rig.render().framesDrawn(), 1);
  EXPECT_TRUE(Near(img.At(270, 480), kRed));
  EXPECT_TRUE(Near(img.At(10, 10), kSky));
  // Asking twice about one frame draws it once.
  rig.render().Capture();
  EXPECT_EQ(rig.render().framesDrawn(), 1);
}

// What a window compares to decide whether a frame shows anything new: a still frame is the
// same, and each kind of change a player could see makes it differ.
struct PictureChange {
  const char* name;
  std::function<void(SpriteRenderer&, Camera&)> change;
  bool changed;
};
void PrintTo(const PictureChange& c, std::ostream* os) { *os << c.name; }

class RenderPictureChange : public ::testing::TestWithParam<PictureChange> {};

TEST_P(RenderPictureChange, OnlyWhatShowsCounts) {
  Scene100 rig;
  SpriteRenderer* sprite = AddSprite(rig.engine(), "test/red_square.svg", {0, 0});
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  rig.engine().RunFrames(2);
  EXPECT_TRUE(rig.render().PictureChanged(rig.engine())) << "the first frame is new";
  EXPECT_FALSE(rig.render().PictureChanged(rig.engine())) << "nothing happened";
  GetParam().change(*sprite, *camera);
  rig.engine().Tick();
  EXPECT_EQ(rig.render().PictureChanged(rig.engine()), GetParam().changed);
  EXPECT_FALSE(rig.render().PictureChanged(rig.engine())) << "the change was seen already";
}

INSTANTIATE_TEST_SUITE_P(
    Render, RenderPictureChange,
    ::testing::Values(
        PictureChange{"Nothing", [](SpriteRenderer&, Camera&) {}, false},
        PictureChange{"SamePlaceAgain", [](SpriteRenderer& s, Camera&) { s.go().SetLocalPosition({0, 0}); }, false},
        PictureChange{"MovedByAPixel", [](SpriteRenderer& s, Camera&) { s.go().SetLocalPosition({0.01f, 0}); },
                      true},
        PictureChange{"Turned", [](SpriteRenderer& s, Camera&) { s.go().SetLocalRotation(1.0f); }, true},
        PictureChange{"Recoloured", [](SpriteRenderer& s, Camera&) { s.color = {0, 1, 0, 1}; }, true},
        PictureChange{"Hidden", [](SpriteRenderer& s, Camera&) { s.SetEnabled(false); }, true},
        PictureChange{"OtherArt", [](SpriteRenderer& s, Camera&) { s.sprite = "test/red_top.svg"; }, true},
        PictureChange{"SkyRecoloured", [](SpriteRenderer&, Camera& c) { c.backgroundColor = kRed; }, true},
        PictureChange{"CameraMoved", [](SpriteRenderer&, Camera& c) { c.go().SetLocalPosition({0.5f, 0}); },
                      true}),
    [](const ::testing::TestParamInfo<PictureChange>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hs::test
