// Swipe cutting through the real input layer: fed touches and mouse drags become paths that the
// InputManager tests against what the ropes draw and what lies on the links' layer. Fixtures:
// LevelSwipe (four pinned links across y = 0 that belong to no rope, a stone on the links' layer
// at (0, 2)), LevelSwipeRopes (six hanging ropes with links 0.5 to 0.95 apart) and LevelSwipeDrop
// (the Boy on two ropes above the Girl: cutting both wins, one alone does not).
#include "level/Chain.h"
#include "level/InputManager.h"
#include "level/RopeCreator.h"
#include "level/Universe.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/ParticleSystem.h"
#include "tests/level/LevelTestSupport.h"
#include "tools/hs-level/LevelSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace hs::test {
namespace {

const char* const kLinks[] = {"Link1", "Link2", "Link3", "Link4"};

std::vector<std::string> CutLinks(const LevelEngine& le) {
  std::vector<std::string> out;
  for (const char* name : kLinks) {
    if (auto* chain = le.Get<Chain>(name); chain && chain->cutted) out.push_back(name);
  }
  return out;
}

/// A finger comes down at `from`, moves to `to` within one physics step, and lifts.
void Swipe(LevelEngine& le, Vec2 from, Vec2 to) {
  Input::FeedTouchDown(7, Input::WorldToScreen(from));
  le.Frames(1);
  Input::FeedTouchMove(7, Input::WorldToScreen(to));
  le.Frames(1);
  Input::FeedTouchUp(7, Input::WorldToScreen(to));
  le.Frames(2);
}

class LevelSwipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(le.Load("LevelSwipe"));
    le.Frames(2);
    Input::SetTouchSupported(true);
    u = Universe::instance.get();
    ASSERT_NE(u, nullptr);
  }
  LevelEngine le{LevelFixtureData()};
  Universe* u = nullptr;
};

struct Direction {
  const char* name;
  Vec2 from, to;
  std::vector<std::string> cut;
};

void PrintTo(const Direction& d, std::ostream* os) { *os << d.name; }

class LevelSwipeAcross : public LevelSwipeTest, public ::testing::WithParamInterface<Direction> {};

TEST_P(LevelSwipeAcross, OneStepOverFourLinksCutsTheFirstThree) {
  const Direction& d = GetParam();
  Swipe(le, d.from, d.to);
  EXPECT_EQ(CutLinks(le), d.cut);
  EXPECT_TRUE(u->isCutedFirstTime);
}

INSTANTIATE_TEST_SUITE_P(
    LevelWays, LevelSwipeAcross,
    ::testing::Values(Direction{"LeftToRight", {-2.0f, 0.0f}, {2.0f, 0.0f}, {"Link1", "Link2", "Link3"}},
                      Direction{"RightToLeft", {2.0f, 0.0f}, {-2.0f, 0.0f}, {"Link2", "Link3", "Link4"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LevelSwipeTest, ATouchThatBeganOrRestsNeverCuts) {
  // A segment of no length on the link does hit it, so a touch that began or rests there would
  // cut if it were taken for a moving one.
  RaycastHit2D probe[3];
  ASSERT_GT(Physics2D::LinecastNonAlloc({-0.3f, 0.0f}, {-0.3f, 0.0f}, Physics2D::kAllLayers, probe, 3), 0);
  const Vec2 onLink = Input::WorldToScreen({-0.3f, 0.0f});
  Input::FeedTouchDown(3, onLink);
  le.Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  le.Frames(1);
  Input::FeedTouchMove(3, onLink);  // a report of the same place
  le.Frames(3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::FeedTouchUp(3, onLink);
  le.Frames(2);
  EXPECT_TRUE(CutLinks(le).empty());
  EXPECT_FALSE(u->isCutedFirstTime);
  EXPECT_TRUE(le.Events("cut").empty());
}

TEST_F(LevelSwipeTest, TwoFingersMovingTogetherEachCut) {
  Input::FeedTouchDown(1, Input::WorldToScreen({-0.9f, 1.0f}));
  Input::FeedTouchDown(2, Input::WorldToScreen({0.9f, 1.0f}));
  le.Frames(1);
  Input::FeedTouchMove(1, Input::WorldToScreen({-0.9f, -1.0f}));
  Input::FeedTouchMove(2, Input::WorldToScreen({0.9f, -1.0f}));
  le.Frames(1);
  EXPECT_EQ(CutLinks(le), (std::vector<std::string>{"Link1", "Link4"}));
  Input::FeedTouchUp(1, Input::WorldToScreen({-0.9f, -1.0f}));
  Input::FeedTouchUp(2, Input::WorldToScreen({0.9f, -1.0f}));
  le.Frames(2);
}

TEST_F(LevelSwipeTest, AHitOnTheLinksLayerThatIsNoLinkStillMarksTheFirstCut) {
  Swipe(le, {-1.0f, 2.0f}, {1.0f, 2.0f});
  EXPECT_TRUE(u->isCutedFirstTime);
  EXPECT_TRUE(CutLinks(le).empty());
}

TEST_F(LevelSwipeTest, ASwipeBesideEverythingHitsNothing) {
  Swipe(le, {-2.0f, 1.0f}, {2.0f, 1.0f});
  EXPECT_FALSE(u->isCutedFirstTime);
  EXPECT_TRUE(CutLinks(le).empty());
}

class LevelSwipeAfterOutcome : public LevelSwipeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LevelSwipeAfterOutcome, NothingIsCut) {
  // The controller has acted already (alone, a loss would reload the scene under the test).
  u->isCheking = true;
  if (GetParam()) {
    u->isWin = true;
  } else {
    u->isLose = true;
  }
  Swipe(le, {-2.0f, 0.0f}, {2.0f, 0.0f});
  EXPECT_TRUE(CutLinks(le).empty());
  EXPECT_FALSE(u->isCutedFirstTime);
}

INSTANTIATE_TEST_SUITE_P(LevelFlags, LevelSwipeAfterOutcome, ::testing::Bool(),
                         [](const auto& p) { return std::string(p.param ? "Won" : "Lost"); });

struct MouseCase {
  const char* name;
  bool held;
  size_t cut;
};

void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

class LevelSwipeMouse : public LevelSwipeTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(LevelSwipeMouse, WithoutTouchTheHeldMouseCuts) {
  Input::SetTouchSupported(false);
  Input::FeedMouseMove(Input::WorldToScreen({-2.0f, 0.0f}));
  le.Frames(1);
  Input::FeedMouseButton(0, GetParam().held);
  Input::FeedMouseMove(Input::WorldToScreen({2.0f, 0.0f}));
  le.Frames(1);
  Input::FeedMouseButton(0, false);
  le.Frames(2);
  EXPECT_EQ(CutLinks(le).size(), GetParam().cut);
}

INSTANTIATE_TEST_SUITE_P(LevelButtons, LevelSwipeMouse,
                         ::testing::Values(MouseCase{"Held", true, 3}, MouseCase{"Hovering", false, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// A pointer that jumps to where the button goes down (a pen, a touch screen driving the pointer, a
// remote desktop) and moves on before the next frame: the drag starts at the press, not where the
// last frame saw the pointer.
struct JumpCase {
  const char* name;
  int framesHeld;  // frames between the press and the lift; 0: all within one frame
  size_t cut;
};

void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }

class LevelSwipeMouseJump : public LevelSwipeTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(LevelSwipeMouseJump, TheDragStartsWhereTheButtonWentDown) {
  const JumpCase& c = GetParam();
  Input::SetTouchSupported(false);
  Input::FeedMouseMove(Input::WorldToScreen({2.0f, 1.0f}));  // resting above the links' right end
  le.Frames(2);
  Input::FeedMouseMove(Input::WorldToScreen({-2.0f, 0.0f}));
  Input::FeedMouseButton(0, true);
  Input::FeedMouseMove(Input::WorldToScreen({2.0f, 0.0f}));
  if (c.framesHeld > 0) le.Frames(c.framesHeld);
  Input::FeedMouseButton(0, false);
  le.Frames(2);
  EXPECT_EQ(CutLinks(le).size(), c.cut);
}

INSTANTIATE_TEST_SUITE_P(LevelButtons, LevelSwipeMouseJump,
                         ::testing::Values(JumpCase{"LiftedWithinTheFrame", 0, 3},
                                           JumpCase{"LiftedAFrameLater", 1, 3},
                                           JumpCase{"HeldThreeFrames", 3, 3}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- fast swipes at every frame rate ---------------------------------------------------------

/// Plays one straight swipe the way a touch screen reports it to a game running at
/// `frameSeconds` a frame: the finger comes down `delay` seconds from now, is wherever the clock
/// puts it on each later frame, and lifts `seconds` after it came down (possibly within the frame
/// it came down in).
void TouchScreenSwipe(LevelEngine& le, double frameSeconds, Vec2 from, Vec2 to, double seconds, double delay,
                      long long finger = 11) {
  const double down = le.engine().time().unscaledTime + delay;
  const double up = down + seconds;
  bool isDown = false;
  bool lifted = false;
  for (int guard = 0; !lifted && guard < 1000; ++guard) {
    const double frameAt = le.engine().time().unscaledTime + frameSeconds;  // the frame about to run
    if (!isDown && frameAt + 1e-9 >= down) {
      Input::FeedTouchDown(finger, Input::WorldToScreen(from));
      isDown = true;
    }
    if (isDown) {
      const double f = std::clamp((frameAt - down) / seconds, 0.0, 1.0);
      Input::FeedTouchMove(finger, Input::WorldToScreen(Vec2::Lerp(from, to, static_cast<float>(f))));
      if (frameAt + 1e-9 >= up) {
        Input::FeedTouchUp(finger, Input::WorldToScreen(to));
        lifted = true;
      }
    }
    le.Frames(1);
  }
  le.Run(0.05);  // a lift between two steps is tested at the next one
}

struct RateCase {
  const char* name;
  int fps;
  double seconds;  // how long the 2.4-unit swipe takes
};

void PrintTo(const RateCase& c, std::ostream* os) {
  *os << c.name << " (" << c.fps << " fps, " << c.seconds << " s)";
}

class LevelFastSwipe : public ::testing::TestWithParam<RateCase> {};

TEST_P(LevelFastSwipe, CutsBothRopesWhereverItFallsBetweenSteps) {
  const RateCase& c = GetParam();
  // Starts spread over a physics step, so the swipe meets the steps at every phase.
  for (int k = 0; k < 10; ++k) {
    LevelEngine le(LevelFixtureData(), 1.0 / c.fps);
    ASSERT_TRUE(le.Load("LevelSwipeDrop"));
    le.Run(0.3);
    Input::SetTouchSupported(true);
    TouchScreenSwipe(le, 1.0 / c.fps, {-1.2f, 2.5f}, {1.2f, 2.5f}, c.seconds, 0.002 * k);
    EXPECT_EQ(le.Events("cut").size(), 2u) << "start " << 0.002 * k << " s later";
    EXPECT_TRUE(Universe::instance->isCutedFirstTime);
  }
}

INSTANTIATE_TEST_SUITE_P(LevelRates, LevelFastSwipe,
                         ::testing::Values(RateCase{"At24fps", 24, 0.03}, RateCase{"At30fps", 30, 0.03},
                                           RateCase{"At60fps", 60, 0.03}, RateCase{"At144fps", 144, 0.03},
                                           RateCase{"At240fps", 240, 0.03},
                                           RateCase{"At240fpsBetweenTwoSteps", 240, 0.01}),
                         [](const auto& p) { return std::string(p.param.name); });

/// A replay of one swipe in world space.
nlohmann::json SwipeReplay(double at, Vec2 from, Vec2 to, double seconds) {
  const nlohmann::json swipe = {{"from", {from.x, from.y}}, {"to", {to.x, to.y}}, {"seconds", seconds}};
  return {{"inputs", nlohmann::json::array({{{"at", at}, {"swipe", swipe}}})}};
}

class LevelFastSwipeReplay : public ::testing::TestWithParam<int> {};

TEST_P(LevelFastSwipeReplay, WinsAcrossTwoRopes) {
  const int fps = GetParam();
  SetLogToStderr(false);
  const LevelSim sim(LevelFixtureData(), fps);
  for (double at : {0.5, 0.505, 0.51, 0.515}) {
    const SimResult r =
        sim.RunReplay("LevelSwipeDrop", SwipeReplay(at, {-1.2f, 2.5f}, {1.2f, 2.5f}, 0.03), 6.0, fps);
    ASSERT_TRUE(r.loaded) << r.error;
    EXPECT_TRUE(r.win) << "at " << at << " s, " << fps << " fps";
  }
  // Cutting one rope alone leaves the Boy swinging high above the Girl.
  EXPECT_FALSE(
      sim.RunReplay("LevelSwipeDrop", SwipeReplay(0.5, {-1.2f, 2.5f}, {-0.3f, 2.5f}, 0.03), 6.0, fps).win);
  SetLogToStderr(true);
}

INSTANTIATE_TEST_SUITE_P(LevelRates, LevelFastSwipeReplay, ::testing::Values(30, 60, 144, 240),
                         [](const auto& p) { return std::to_string(p.param) + "fps"; });

// --- game time standing still ---------------------------------------------------------------

class LevelSwipeFrozen : public ::testing::TestWithParam<bool> {};

TEST_P(LevelSwipeFrozen, APathDrawnWhileTimeStandsStillNeverCuts) {
  const bool touch = GetParam();
  LevelEngine le(LevelFixtureData(), 1.0 / 144.0);
  ASSERT_TRUE(le.Load("LevelSwipeDrop"));
  le.Run(0.3);
  Input::SetTouchSupported(touch);
  auto press = [&](Vec2 p) {
    if (touch) {
      Input::FeedTouchDown(4, Input::WorldToScreen(p));
    } else {
      Input::FeedMouseMove(Input::WorldToScreen(p));
      Input::FeedMouseButton(0, true);
    }
  };
  auto move = [&](Vec2 p) {
    if (touch) {
      Input::FeedTouchMove(4, Input::WorldToScreen(p));
    } else {
      Input::FeedMouseMove(Input::WorldToScreen(p));
    }
  };
  const Vec2 left{-1.2f, 2.5f}, right{1.2f, 2.5f};
  press(left);
  le.Frames(2);
  // Paused (a menu, a video, focus loss): the finger crosses both ropes and rests beyond them.
  Time::SetTimeScale(0.0f);
  for (int i = 1; i <= 6; ++i) {
    move(Vec2::Lerp(left, right, static_cast<float>(i) / 6.0f));
    le.Frames(1);
  }
  le.Frames(3);
  Time::SetTimeScale(1.0f);
  le.Frames(10);
  EXPECT_TRUE(le.Events("cut").empty());
  EXPECT_FALSE(Universe::instance->isCutedFirstTime);
  // The swipe goes on from where the finger is now: back across the ropes cuts them.
  move(left);
  le.Frames(6);
  EXPECT_EQ(le.Events("cut").size(), 2u);
  if (touch) {
    Input::FeedTouchUp(4, Input::WorldToScreen(left));
  } else {
    Input::FeedMouseButton(0, false);
  }
  le.Frames(2);
}

INSTANTIATE_TEST_SUITE_P(LevelPointers, LevelSwipeFrozen, ::testing::Bool(),
                         [](const auto& p) { return std::string(p.param ? "Touch" : "Mouse"); });

// --- the marker -----------------------------------------------------------------------------

class LevelSwipeMarker : public ::testing::TestWithParam<int> {};

TEST_P(LevelSwipeMarker, FollowsTheFingerAndGoesWhenItLiftsAfterEverySwipe) {
  const double frame = 1.0 / GetParam();
  LevelEngine le(LevelFixtureData(), frame);
  ASSERT_TRUE(le.Load("LevelSwipe"));
  le.Frames(2);
  Input::SetTouchSupported(true);
  GameObject* marker = le.Get<InputManager>("InputManager")->inputPos.get();
  ASSERT_NE(marker, nullptr);
  auto* trail = marker->GetComponent<ParticleSystem>();
  ASSERT_NE(trail, nullptr);
  Vec2 lastEnd;
  for (int swipe = 0; swipe < 4; ++swipe) {
    // Beside the links, so nothing is cut and the level goes on.
    const float y = 1.0f + 0.1f * static_cast<float>(swipe);
    const Vec2 from{-2.0f, y}, to{2.0f, y};
    Input::FeedTouchDown(5, Input::WorldToScreen(from));
    le.Frames(1);
    bool shown = false;
    for (int i = 1; i <= 12; ++i) {
      Input::FeedTouchMove(5, Input::WorldToScreen(Vec2::Lerp(from, to, static_cast<float>(i) / 12.0f)));
      le.Frames(1);
      if (marker->activeSelf() && !shown && swipe > 0) {
        // The trail left where the previous swipe ended does not come back with the marker.
        for (const auto& p : trail->particles())
          EXPECT_GT(Vec2::Distance(p.position, lastEnd), 1.0f) << "swipe " << swipe << ", move " << i;
      }
      // Once shown it stays with the moving finger, whatever the steps per frame.
      if (shown) {
        EXPECT_TRUE(marker->activeSelf()) << "swipe " << swipe << ", move " << i;
      }
      shown = shown || marker->activeSelf();
    }
    EXPECT_TRUE(shown) << "swipe " << swipe;
    Input::FeedTouchUp(5, Input::WorldToScreen(to));
    le.Frames(2);
    EXPECT_FALSE(marker->activeSelf()) << "swipe " << swipe;
    lastEnd = to;
  }
}

INSTANTIATE_TEST_SUITE_P(LevelRates, LevelSwipeMarker, ::testing::Values(24, 30, 60, 144, 240),
                         [](const auto& p) { return std::to_string(p.param) + "fps"; });

// --- what can be cut is what is drawn -------------------------------------------------------

// Not "Rope1"/"Rope2": those are the names of the pieces a cut leaves.
const char* const kRopes[] = {"RopeA", "RopeB", "RopeC", "RopeD", "RopeE", "RopeF"};

/// A place on a rope's drawn line: the point a share of the way along it, the line's direction
/// there, and the segment (between chain[segment] and chain[segment + 1]) it lies on.
struct OnRope {
  Vec2 point, direction;
  size_t segment = 0;
};

OnRope AlongRope(const RopeCreator& rope, float share) {
  std::vector<Vec2> p;
  for (const auto& o : rope.chain) p.push_back(o->position());
  float total = 0.0f;
  for (size_t i = 1; i < p.size(); ++i) total += Vec2::Distance(p[i - 1], p[i]);
  float left = share * total;
  for (size_t i = 1; i < p.size(); ++i) {
    const float length = Vec2::Distance(p[i - 1], p[i]);
    if (length <= 0.0f) continue;
    if (left <= length || i + 1 == p.size()) {
      const Vec2 d = (p[i] - p[i - 1]) / length;
      return {Vec2::Lerp(p[i - 1], p[i], std::min(left / length, 1.0f)), d, i - 1};
    }
    left -= length;
  }
  return {p.back(), {0.0f, -1.0f}, p.size() - 2};
}

Vec2 Across(Vec2 direction) { return {-direction.y, direction.x}; }

TEST(LevelRopeBands, SwipesAcrossFortyPointsOfEveryRopeAllCut) {
  for (int k = 0; k < 40; ++k) {
    const float share = (static_cast<float>(k) + 0.5f) / 40.0f;
    LevelEngine le(LevelFixtureData());
    ASSERT_TRUE(le.Load("LevelSwipeRopes"));
    le.Frames(3);
    Input::SetTouchSupported(true);
    std::vector<std::vector<Ref<GameObject>>> chains;
    std::vector<OnRope> at;
    for (size_t r = 0; r < std::size(kRopes); ++r) {
      auto* rope = le.Get<RopeCreator>(kRopes[r]);
      ASSERT_NE(rope, nullptr);
      ASSERT_GE(rope->chain.size(), 3u) << kRopes[r];
      chains.push_back(rope->chain);
      at.push_back(AlongRope(*rope, share));
      // A short swipe straight across the drawn line, one finger per rope.
      Input::FeedTouchDown(static_cast<long long>(r),
                           Input::WorldToScreen(at[r].point - Across(at[r].direction) * 0.4f));
    }
    le.Frames(1);
    for (size_t r = 0; r < std::size(kRopes); ++r)
      Input::FeedTouchMove(static_cast<long long>(r),
                           Input::WorldToScreen(at[r].point + Across(at[r].direction) * 0.4f));
    le.Frames(1);
    for (size_t r = 0; r < std::size(kRopes); ++r)
      Input::FeedTouchUp(static_cast<long long>(r), {0.0f, 0.0f});
    le.Frames(2);
    for (size_t r = 0; r < std::size(kRopes); ++r) {
      const auto* rope = le.Get<RopeCreator>(kRopes[r]);
      ASSERT_TRUE(rope->cutted) << kRopes[r] << " at " << share << " of its length";
      // The link that went is one end of the crossed segment (never the hook).
      const GameObject* upper = chains[r][at[r].segment].get();
      const GameObject* lower = chains[r][at[r].segment + 1].get();
      const bool upperCut = at[r].segment > 0 && !upper->activeSelf();
      EXPECT_TRUE(upperCut || !lower->activeSelf()) << kRopes[r] << " at " << share;
      EXPECT_TRUE(chains[r][0]->activeSelf()) << kRopes[r];
    }
  }
}

struct ShortCase {
  const char* name;
  bool atALink;  // aimed at a link, or midway between two
};

void PrintTo(const ShortCase& c, std::ostream* os) { *os << c.name; }

class LevelRopeShortSwipe : public ::testing::TestWithParam<ShortCase> {};

TEST_P(LevelRopeShortSwipe, StoppingShortOfTheRopeCutsNothing) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelSwipeRopes"));
  le.Frames(3);
  Input::SetTouchSupported(true);
  std::vector<Vec2> ends;
  for (size_t r = 0; r < std::size(kRopes); ++r) {
    const auto* rope = le.Get<RopeCreator>(kRopes[r]);
    // The second link sits one spacing below the first (which is on the hook).
    const Vec2 a = rope->chain[1]->position(), b = rope->chain[2]->position();
    const Vec2 aim = GetParam().atALink ? b : Vec2::Lerp(a, b, 0.5f);
    const Vec2 side = Across((b - a).Normalized());
    Input::FeedTouchDown(static_cast<long long>(r), Input::WorldToScreen(aim - side * 0.7f));
    ends.push_back(aim - side * 0.2f);  // 0.2 short of the rope's centre line
  }
  le.Frames(1);
  for (size_t r = 0; r < std::size(kRopes); ++r)
    Input::FeedTouchMove(static_cast<long long>(r), Input::WorldToScreen(ends[r]));
  le.Frames(1);
  for (size_t r = 0; r < std::size(kRopes); ++r)
    Input::FeedTouchUp(static_cast<long long>(r), Input::WorldToScreen(ends[r]));
  le.Frames(2);
  for (const char* name : kRopes) EXPECT_FALSE(le.Get<RopeCreator>(name)->cutted) << name;
  EXPECT_FALSE(Universe::instance->isCutedFirstTime);
}

INSTANTIATE_TEST_SUITE_P(LevelAims, LevelRopeShortSwipe,
                         ::testing::Values(ShortCase{"AtALink", true}, ShortCase{"BetweenLinks", false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(LevelRopeBands, OneSwipeOverSixRopesCutsTheFirstThree) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelSwipeRopes"));
  le.Frames(3);
  Input::SetTouchSupported(true);
  // Every rope is drawn at y = 2.8; each crossed rope is one hit, however close its links sit.
  Input::FeedTouchDown(1, Input::WorldToScreen({-3.0f, 2.8f}));
  le.Frames(1);
  Input::FeedTouchMove(1, Input::WorldToScreen({3.0f, 2.8f}));
  le.Frames(1);
  Input::FeedTouchUp(1, Input::WorldToScreen({3.0f, 2.8f}));
  le.Frames(2);
  std::vector<bool> cut;
  for (const char* name : kRopes) cut.push_back(le.Get<RopeCreator>(name)->cutted);
  EXPECT_EQ(cut, (std::vector<bool>{true, true, true, false, false, false}));
}

TEST(LevelRopeBands, AFadingPieceTakesAHitAndAFadedOneIsGone) {
  LevelEngine le(LevelFixtureData());
  ASSERT_TRUE(le.Load("LevelSwipeDrop"));
  le.Run(0.3);
  Input::SetTouchSupported(true);
  auto* rope = le.Get<RopeCreator>("RopeL");
  auto* input = le.Get<InputManager>("InputManager");
  ASSERT_EQ(rope->chain.size(), 5u);
  const std::vector<Ref<GameObject>> chain = rope->chain;
  auto across = [&](Vec2 at) {
    Input::FeedTouchDown(2, Input::WorldToScreen(at - Vec2{0.3f, 0.0f}));
    le.Frames(1);
    Input::FeedTouchMove(2, Input::WorldToScreen(at + Vec2{0.3f, 0.0f}));
    le.Frames(1);
    Input::FeedTouchUp(2, Input::WorldToScreen(at + Vec2{0.3f, 0.0f}));
    le.Frames(1);
  };
  // Midway between the second and third links: the third (the nearer one below) goes.
  across(Vec2::Lerp(chain[2]->position(), chain[3]->position(), 0.6f));
  ASSERT_TRUE(rope->cutted);
  ASSERT_EQ(rope->part_2.size(), 1u);
  EXPECT_FALSE(chain[3]->activeSelf());
  ASSERT_EQ(le.Events("cut").size(), 1u);
  // While the hook-side piece fades it is still drawn: a swipe over it hits and marks its link.
  across(Vec2::Lerp(chain[1]->position(), chain[2]->position(), 0.6f));
  EXPECT_EQ(input->hitCount, 1);
  EXPECT_TRUE(chain[2]->GetComponent<Chain>()->cutted);
  EXPECT_TRUE(chain[2]->activeSelf());
  EXPECT_EQ(le.Events("cut").size(), 1u);
  // Faded out: nothing is drawn there any more, so nothing is hit.
  const Vec2 where = chain[1]->position();
  le.Run(0.3);
  ASSERT_FALSE(rope->update);
  across(where + Vec2{0.0f, -0.3f});
  EXPECT_EQ(input->hitCount, 0);
}

}  // namespace
}  // namespace hs::test
