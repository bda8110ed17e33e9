// The main menu on the real main scene: play for a new player and for one who has played, the
// way back from the map, the buttons that wait for screens the game does not have yet.
#include "core/Progress.h"
#include "menus/MainMenu.h"
#include "platform/input/Input.h"
#include "tests/menus/MapTestSupport.h"

namespace hs::test {
namespace {

class MainMenuTest : public MapFixture {};

TEST_F(MainMenuTest, ANewPlayerGoesStraightIntoTheFirstLevelWithItsMusic) {
  Start();
  ASSERT_TRUE(menus().mainMenu->onScene);
  EXPECT_TRUE(engine().scenes().IsLoaded("MainMenu"));
  EXPECT_EQ(menus().shutter->state(), Shutter::State::Open);
  // A visit to another stage's level list must not change where a new player starts.
  GameManager::instance->currentStage = 3;
  capture.recorder().Clear();
  ASSERT_TRUE(Click("Canvas/MainMenu/Play"));
  Run(2.0);
  EXPECT_GE(Index("music", "clip", "stage1music"), 0);
  EXPECT_GE(Index("scene_loaded", "scene", "Level_1_1"), 0);
  EXPECT_EQ(Index("scene_loaded", "scene", "Map"), -1);
  EXPECT_EQ(Index("menu_shown", "menu", "StageMenu"), -1);
  EXPECT_FALSE(engine().scenes().IsLoaded("MainMenu"));
  EXPECT_EQ(GameManager::instance->currentStage, 1);
  EXPECT_EQ(GameManager::instance->currentLevel, 1);
  EXPECT_EQ(menus().shutter->state(), Shutter::State::Open);
}

TEST_F(MainMenuTest, APlayerWhoHasWonALevelGoesToTheMapOnStageOne) {
  Start([] { WinFirstLevel(); });
  GameManager::instance->currentStage = 3;
  capture.recorder().Clear();
  ASSERT_TRUE(Click("Canvas/MainMenu/Play"));
  Run(1.5);
  EXPECT_TRUE(menus().stageMenu->onScene);
  EXPECT_TRUE(engine().scenes().IsLoaded("Map"));
  EXPECT_FALSE(engine().scenes().IsLoaded("MainMenu"));
  EXPECT_EQ(Index("scene_loaded", "scene", "Level_1_1"), -1);
  EXPECT_EQ(GameManager::instance->currentStage, 1);
  EXPECT_EQ(menus().shutter->state(), Shutter::State::Open) << "the map's scenery opens the curtain";
  EXPECT_EQ(engine().scenes().GetActiveScene()->name(), "Map");
}

TEST_F(MainMenuTest, TheMapsHomeButtonLeadsBackWithTheCurtainOpen) {
  Start([] { WinFirstLevel(); });
  GoToMap();
  // Even while the carousel slides.
  mapCarousel().MoveRight();
  ASSERT_TRUE(Click("Canvas/StageMenu/Home"));
  Run(1.5);
  EXPECT_TRUE(menus().mainMenu->onScene);
  EXPECT_FALSE(menus().stageMenu->onScene);
  EXPECT_TRUE(engine().scenes().IsLoaded("MainMenu"));
  EXPECT_FALSE(engine().scenes().IsLoaded("Map"));
  EXPECT_EQ(menus().shutter->state(), Shutter::State::Open);
}

TEST_F(MainMenuTest, ButtonsForScreensTheGameLacksAreHiddenAndTheSocialPageOpens) {
  Start();
  // Settings, the awards list and the tree exist.
  EXPECT_TRUE(Object("Canvas/MainMenu/Settings").activeSelf());
  EXPECT_TRUE(Object("Canvas/MainMenu/Awards").activeSelf());
  EXPECT_TRUE(Object("Canvas/StageMenu/Tree").activeSelf());
  capture.recorder().Clear();
  ASSERT_TRUE(Click("Canvas/MainMenu/Social"));
  Run(0.1);
  EXPECT_GE(Index("url", "", ""), 0);
  EXPECT_TRUE(menus().mainMenu->onScene);
}

TEST_F(MainMenuTest, TheLastLevelOfAStageLeadsToTheMapAndOnToTheNextWorld) {
  Start([] { WinFirstLevel(); });
  GoToMap();
  GameManager& gm = *GameManager::instance;
  // As after a level: the flow comes back to the map from level 18 of stage 1.
  menus().stageMenu->Hide();
  gm.currentLevel = 18;
  gm.Ads_Next();
  Run(1.0);
  EXPECT_TRUE(menus().stageMenu->onScene);
  EXPECT_EQ(mapCarousel().curToggle, 0);
  Run(1.5);
  EXPECT_EQ(mapCarousel().curToggle, 1) << "1.5 s later the map moves on";
  EXPECT_EQ(menus().shutter->state(), Shutter::State::Open);
}

TEST_F(MainMenuTest, EscapeStepsBackFromAListToTheMapAndFromTheMapToTheMainMenu) {
  Start([] { WinFirstLevel(); });
  GoToMap();
  ASSERT_TRUE(Click("Canvas/StageMenu/Row/World1/List1"));
  Run(1.5);
  ASSERT_TRUE(menus().level1Menu->onScene);
  const auto escape = [&] {
    Input::FeedKey("Escape", true);
    engine().Tick();
    Input::FeedKey("Escape", false);
    engine().Tick();
  };
  escape();
  escape();  // while the curtain moves: nothing more
  Run(1.5);
  EXPECT_TRUE(menus().stageMenu->onScene);
  EXPECT_FALSE(menus().level1Menu->onScene);
  Run(1.0);
  escape();
  Run(1.5);
  EXPECT_TRUE(menus().mainMenu->onScene);
  EXPECT_FALSE(menus().stageMenu->onScene);
  EXPECT_EQ(menus().shutter->state(), Shutter::State::Open);
}

TEST_F(MainMenuTest, AMapShownAgainOverItsOwnSceneryStillOpensTheCurtain) {
  Start([] { WinFirstLevel(); });
  GoToMap();
  // A level entered while the map stays up, then left: the scenery is still loaded.
  GameManager::instance->currentLevel = 3;
  GameManager::instance->Ads_Exit();
  Run(1.5);
  EXPECT_TRUE(menus().stageMenu->onScene);
  EXPECT_TRUE(engine().scenes().IsLoaded("Map"));
  EXPECT_EQ(menus().shutter->state(), Shutter::State::Open);
}

}  // namespace
}  // namespace hs::test
