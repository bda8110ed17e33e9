// Swipe cutting through the real input layer: fed touches and mouse drags become segments that
// the InputManager casts against the links of the LevelSwipe fixture (four pinned links across
// y = 0, a stone on the links' layer at (0, 2)).
#include "level/Chain.h"
#include "level/Universe.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "tests/level/LevelTestSupport.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace hs::test
