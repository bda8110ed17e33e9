// The stage map's carousel on the real main scene: drags fed through the input layer, arrows
// and dots clicked by path, the release rule, the damping at the ends, the click guard and the
// swipe block.
#include "platform/anim/Tween.h"
#include "platform/input/Input.h"
#include "tests/menus/MapTestSupport.h"

#include <cmath>
#include <ostream>

namespace hs::test {
namespace {

// The game screen is 540 pixels across and a plate 800 row units: 0.675 pixels per unit. A
// release counts from 800 / 2.2 = 363.6 row units, 245.5 pixels.
constexpr float kPixelsPerUnit = 540.0f / 800.0f;

class CarouselTest : public MapFixture {
 protected:
  void SetUp() override {
    Start([] { WinFirstLevel(); });
    GoToMap();
  }
  /// Puts the map on a plate and lets every guard run out.
  void OnPlate(int plate) {
    mapCarousel().MoveToPlate(plate);
    Run(1.0);
  }
  float PlateRowX(int plate) { return -800.0f * static_cast<float>(plate); }
};

TEST_F(CarouselTest, AShortDragOnAMiddlePlateSlidesBack) {
  OnPlate(2);
  Drag({400, 500}, {170, 500}, 0.2);  // 230 pixels: short of the release distance
  EXPECT_EQ(mapCarousel().curToggle, 2);
  Run(1.0);
  EXPECT_NEAR(RowX(), PlateRowX(2), 0.5f);
}

TEST_F(CarouselTest, ALongDragMovesExactlyOnePlate) {
  OnPlate(1);
  Drag({520, 500}, {20, 480}, 0.25);  // nearly the whole screen to the left
  EXPECT_EQ(mapCarousel().curToggle, 2);
  Run(1.0);
  EXPECT_EQ(mapCarousel().curToggle, 2);
  EXPECT_NEAR(RowX(), PlateRowX(2), 0.5f);
  // And to the right, one plate back.
  Drag({20, 500}, {520, 500}, 0.25);
  Run(1.0);
  EXPECT_EQ(mapCarousel().curToggle, 1);
}

TEST_F(CarouselTest, PullingBeforeTheFirstPlateIsDampedAndPullingOnFollowsTheFinger) {
  OnPlate(0);
  const float coef = mapCarousel().coefScreen;
  ASSERT_NEAR(coef, kPixelsPerUnit, 1e-4f);
  Drag({200, 500}, {300, 500}, 0.2, /*lift=*/false);  // 100 pixels right: before the first plate
  const float offset = 100.0f / coef;
  EXPECT_NEAR(RowX(), offset / coef * 0.5f, 0.5f);
  Lift();
  Run(1.0);
  EXPECT_NEAR(RowX(), 0.0f, 0.5f) << "slides back";
  Drag({300, 500}, {200, 500}, 0.2, /*lift=*/false);  // 100 pixels left: toward plate 2
  EXPECT_NEAR(RowX(), -offset, 0.5f);
  Lift();
}

TEST_F(CarouselTest, PullingPastTheLastPlateIsDamped) {
  OnPlate(4);
  Drag({300, 500}, {200, 500}, 0.2, /*lift=*/false);
  const float coef = mapCarousel().coefScreen;
  EXPECT_NEAR(RowX(), PlateRowX(4) + (-100.0f / coef) / coef * 0.5f, 0.5f);
  Lift();
}

TEST_F(CarouselTest, TheRightArrowOnTheLastPlateSnapsBackAndStaysHidden) {
  OnPlate(3);
  EXPECT_TRUE(Object("Canvas/StageMenu/Right").activeSelf());
  ASSERT_TRUE(Click("Canvas/StageMenu/Right"));
  Run(1.0);
  EXPECT_EQ(mapCarousel().curToggle, 4);
  EXPECT_FALSE(Object("Canvas/StageMenu/Right").activeSelf());
  EXPECT_TRUE(Object("Canvas/StageMenu/Left").activeSelf());
  // A call from the game flow on the last plate slides the row back in place.
  capture.recorder().Clear();
  mapCarousel().BT_Right();
  Run(1.0);
  EXPECT_EQ(mapCarousel().curToggle, 4);
  EXPECT_GE(Index("carousel_slide", "plate", "4"), 0);
  EXPECT_FALSE(Object("Canvas/StageMenu/Right").activeSelf());
  EXPECT_NEAR(RowX(), PlateRowX(4), 0.5f);
}

TEST_F(CarouselTest, DotsLightTheCurrentPlateAndJumpToTheirOwn) {
  ASSERT_TRUE(Click("Canvas/StageMenu/Dots/Dot4"));
  Run(1.0);
  EXPECT_EQ(mapCarousel().curToggle, 3);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(Object("Canvas/StageMenu/Dots/Dot" + std::to_string(i) + "/On").activeSelf(), i == 4) << i;
  }
  EXPECT_NEAR(RowX(), PlateRowX(3), 0.5f);
}

TEST_F(CarouselTest, TheSceneryCameraStepsWithThePlates) {
  OnPlate(2);
  const GameObject* camera = engine().Find("MapCamera");
  ASSERT_NE(camera, nullptr);
  EXPECT_NEAR(camera->position().x, -static_cast<float>(mapCarousel().WW_cameraBG) * 2.0f, 1e-3f);
}

TEST_F(CarouselTest, ButtonsIgnoreClicksFromTheFirstDragMovementUntilHalfASecondAfterTheSlide) {
  OnPlate(0);
  // Held mid-drag: the stage button on the plate does nothing.
  Drag({400, 500}, {380, 500}, 0.1, /*lift=*/false);
  EXPECT_FALSE(mapCarousel().canClickButton);
  capture.recorder().Clear();
  EXPECT_TRUE(Click("Canvas/StageMenu/Row/World1/List1"));
  Run(0.1);
  EXPECT_EQ(Index("shutter", "state", "closing"), -1);
  Lift();  // a short drag: slides back, and the guard runs from the slide's start
  Run(0.4);
  EXPECT_TRUE(Click("Canvas/StageMenu/Row/World1/List1"));
  EXPECT_TRUE(Click("Canvas/StageMenu/MoreGames"));
  Run(0.05);
  EXPECT_EQ(Index("shutter", "state", "closing"), -1) << "0.4 s after the slide began";
  EXPECT_EQ(Index("url", "", ""), -1);
  Run(0.1);
  EXPECT_TRUE(mapCarousel().canClickButton);
  EXPECT_TRUE(Click("Canvas/StageMenu/Row/World1/List1"));
  Run(0.05);
  EXPECT_GE(Index("shutter", "state", "closing"), 0) << "0.5 s after the slide began";
}

TEST_F(CarouselTest, ADragEndingOverALevelButtonDoesNotPressIt) {
  OnPlate(0);
  // The row follows the finger, so level 2 stays under it for the whole drag.
  capture.recorder().Clear();
  Drag({270, 650}, {150, 650}, 0.2);
  Run(1.0);
  EXPECT_EQ(Index("shutter", "state", "closing"), -1);
  EXPECT_TRUE(menus().stageMenu->onScene);
}

TEST_F(CarouselTest, AReleaseWithinHalfASecondOfTheLastIsIgnored) {
  OnPlate(1);
  Drag({520, 500}, {20, 500}, 0.1);  // to plate 2; the swipe block starts
  EXPECT_EQ(mapCarousel().curToggle, 2);
  capture.recorder().Clear();
  Drag({520, 500}, {20, 500}, 0.1);  // released 0.12 s later: ignored
  EXPECT_EQ(mapCarousel().curToggle, 2);
  EXPECT_EQ(Count("carousel_slide"), 0);
  const float left = RowX();
  Run(1.0);
  EXPECT_EQ(mapCarousel().curToggle, 2);
  EXPECT_NEAR(RowX(), left, 0.5f) << "the row stays where the drag left it";
}

TEST_F(CarouselTest, ArrowKeysAndTheWheelMoveOnePlate) {
  OnPlate(0);
  Input::FeedKey("Right", true);
  Run(0.05);
  Input::FeedKey("Right", false);
  Run(1.0);
  EXPECT_EQ(mapCarousel().curToggle, 1);
  // A wheel flick sends several notches; the swipe block makes it one plate.
  for (int i = 0; i < 4; ++i) {
    Input::FeedMouseWheel({0, -1});
    engine().Tick();
  }
  Run(1.0);
  EXPECT_EQ(mapCarousel().curToggle, 2);
  Input::FeedMouseWheel({0, 1});
  Run(1.0);
  EXPECT_EQ(mapCarousel().curToggle, 1);
  Input::FeedKey("Left", true);
  Run(0.05);
  Input::FeedKey("Left", false);
  Run(1.0);
  EXPECT_EQ(mapCarousel().curToggle, 0);
}

struct ReleaseCase {
  int screenWidth;
  float dragPixels;
  int plateAfter;  // from plate 1
};
void PrintTo(const ReleaseCase& c, std::ostream* os) {
  *os << c.dragPixels << " px on a " << c.screenWidth << " px screen";
}

class ReleaseTest : public MapFixture, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleaseTest, TheReleaseDistanceIsAShareOfAPlateOnEveryScreen) {
  const ReleaseCase& c = GetParam();
  screenWidth = c.screenWidth;
  screenHeight = c.screenWidth * 16 / 9;
  Start([] { WinFirstLevel(); });
  GoToMap();
  mapCarousel().MoveToPlate(1);
  Run(1.0);
  const float y = static_cast<float>(screenHeight) * 0.5f;
  const float from = static_cast<float>(c.screenWidth) * 0.95f;
  Drag({from, y}, {from - c.dragPixels, y}, 0.2);
  Run(1.0);
  EXPECT_EQ(mapCarousel().curToggle, c.plateAfter);
}

// 800 / 2.2 row units are 245 pixels at 540 across, 491 at 1080 and 164 at 360.
INSTANTIATE_TEST_SUITE_P(Screens, ReleaseTest,
                         ::testing::Values(ReleaseCase{540, 230, 1}, ReleaseCase{540, 260, 2},
                                           ReleaseCase{1080, 400, 1}, ReleaseCase{1080, 520, 2},
                                           ReleaseCase{360, 150, 1}, ReleaseCase{360, 180, 2}));

TEST_F(CarouselTest, TheMapReopensOnTheWorldLastViewed) {
  OnPlate(3);
  ASSERT_TRUE(Click("Canvas/StageMenu/Home"));
  Run(1.5);
  ASSERT_TRUE(menus().mainMenu->onScene);
  EXPECT_FALSE(engine().scenes().IsLoaded("Map"));
  GoToMap();
  EXPECT_EQ(mapCarousel().curToggle, 3);
  EXPECT_NEAR(RowX(), PlateRowX(3), 0.5f);
}

}  // namespace
}  // namespace hs::test
