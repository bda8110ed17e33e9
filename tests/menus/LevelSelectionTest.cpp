// Level buttons, world plates, stage buttons and level lists on the real main scene.
#include "core/Progress.h"
#include "localisation/LocalisationManager.h"
#include "menus/LevelsMenu.h"
#include "menus/NameNumber.h"
#include "menus/StageMenu.h"
#include "platform/engine/DataPaths.h"
#include "platform/engine/SceneLoader.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Text.h"
#include "tests/TempDir.h"
#include "tests/menus/MapTestSupport.h"

#include <filesystem>
#include <ostream>

namespace hs::test {
namespace {

// A null reference counts as not shown. Only the object's own active flag is read, so a part can
// count as shown while the panel above it is hidden.
bool Shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }

class LevelSelectionTest : public MapFixture {};

// Only level 1 has been won, so level 5 is still locked. The lock replaces the number, the picture
// and the star plate, but the super-flower mark has to stay.
TEST_F(LevelSelectionTest, ALockedLevelKeepsItsUncollectedSuperFlower) {
  Start([] { WinFirstLevel(); });
  GoToMap();
  LevelButton& b = MapButton(1, 5);
  // Set by hand, so the test does not depend on what the level's scene holds; ManualUpdate then
  // redraws the button from the new value.
  b.isFlower = true;
  b.ManualUpdate();
  EXPECT_TRUE(Shown(b.locker));
  EXPECT_TRUE(Shown(b.plateSuperStar));
  EXPECT_TRUE(Shown(b.supeStar_on));
  EXPECT_FALSE(b.number->go().activeSelf());
  EXPECT_FALSE(Shown(b.level));
  EXPECT_FALSE(Shown(b.plateStars));
  EXPECT_FALSE(b.selfButton->interactable);
}

// The three flags belong to the three flowers by position: {1, 0, 1} lights the first and the
// third. A button that only used the total of two would light the first two and fail here.
TEST_F(LevelSelectionTest, AnOpenLevelShowsExactlyTheFlowersEarned) {
  Start([] { WinFirstLevel({1, 0, 1}); });
  GoToMap();
  LevelButton& b = MapButton(1, 1);
  EXPECT_TRUE(Shown(b.star1_on));
  EXPECT_FALSE(Shown(b.star2_on));
  EXPECT_TRUE(Shown(b.star3_on));
  EXPECT_TRUE(Shown(b.plateStars));
  EXPECT_TRUE(Shown(b.level));
  EXPECT_FALSE(Shown(b.locker));
  EXPECT_EQ(b.number->text, "1");
  EXPECT_TRUE(b.selfButton->interactable);
  // Level 2 has just opened: its button shows its picture again.
  LevelButton& next = MapButton(1, 2);
  EXPECT_TRUE(Shown(next.level));
  EXPECT_TRUE(next.selfButton->interactable);
  EXPECT_FALSE(Shown(next.star1_on));
}

// The same button is held across two visits to the map, and the test never calls ManualUpdate on
// it. Showing the map again therefore has to redraw it from the save, which changes while the main
// menu is up.
TEST_F(LevelSelectionTest, ALevelOpenedWhileTheGameRunsLooksOpenOnTheNextVisit) {
  Start([] { WinFirstLevel(); });
  GoToMap();
  LevelButton& third = MapButton(1, 3);
  ASSERT_FALSE(Shown(third.level));
  ASSERT_TRUE(Click("Canvas/StageMenu/Home"));
  Run(1.5);
  Progress::SaveLevel(1, 2, true, {0, 1, 0}, 0, 0);  // level 2 won: level 3 opens
  ASSERT_TRUE(Click("Canvas/MainMenu/Play"));
  Run(1.5);
  EXPECT_TRUE(Shown(third.level));
  EXPECT_FALSE(Shown(third.locker));
  EXPECT_TRUE(third.number->go().activeSelf());
  EXPECT_TRUE(third.selfButton->interactable);
  EXPECT_TRUE(Shown(MapButton(1, 2).star2_on));
  // And in the world's level list, which was hidden all along.
  ASSERT_TRUE(Click("Canvas/StageMenu/Row/World1/List1"));
  Run(1.5);
  auto* listed = Object("Canvas/Levels1/Row/Page1/Level3").GetComponent<LevelButton>();
  EXPECT_TRUE(listed->selfButton->interactable);
  EXPECT_TRUE(Shown(listed->level));
}

// The saved key carries the level number but no stage, so one value of superFlower_5 must clear
// the mark on the plates of worlds 1 and 3 and in the list of world 2. Level 6 is the control: its
// mark has to stay.
TEST_F(LevelSelectionTest, OneSuperFlowerMarkIsSharedByEveryLevelOfThatNumber) {
  Start([] { WinFirstLevel(); });
  GoToMap();
  std::vector<LevelButton*> fives{&MapButton(1, 5), &MapButton(3, 5),
                                  Object("Canvas/Levels2/Row/Page1/Level5").GetComponent<LevelButton>()};
  LevelButton& six = MapButton(1, 6);
  for (LevelButton* b : fives) b->isFlower = true;
  six.isFlower = true;
  // Written before the buttons are redrawn, since the ManualUpdate calls below are what make them
  // pick up the new value.
  Prefs::SetInt("superFlower_5", 1);
  for (LevelButton* b : fives) b->ManualUpdate();
  six.ManualUpdate();
  for (LevelButton* b : fives) EXPECT_FALSE(Shown(b->plateSuperStar)) << b->stage;
  EXPECT_TRUE(Shown(six.plateSuperStar));
}

TEST_F(LevelSelectionTest, AnOpenedLevelThatIsNotInTheGameYetStaysLocked) {
  // The game's data with one scene left out: Level_2_1 is open in the save (every stage's first
  // level is, from the first run) but does not ship.
  TempDir staged("map-missing-level");
  const std::filesystem::path data = GameDataPaths().data;
  // Everything except scenes is linked whole. The scenes directory is rebuilt below as a real one
  // with a link for each file, so one level can be left out without touching the game's own data.
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    if (entry.path().filename() != "scenes")
      std::filesystem::create_directory_symlink(entry.path(), staged / entry.path().filename().string());
  }
  std::filesystem::create_directory(staged / "scenes");
  for (const auto& entry : std::filesystem::directory_iterator(data / "scenes")) {
    if (entry.path().filename() != "Level_2_1.json")
      std::filesystem::create_symlink(entry.path(), staged / "scenes" / entry.path().filename());
  }
  // Has to be set before Start, so that the game boots on the staged data; the check on the scene
  // path below confirms that it did.
  dataDir = staged.string();
  Start([] { WinFirstLevel(); });
  GoToMap();
  ASSERT_EQ(Progress::LoadLevel(2, 1, "open"), 1);
  ASSERT_FALSE(std::filesystem::exists(SceneLoader::ScenePath(engine(), "Level_2_1")));
  EXPECT_TRUE(MapButton(1, 1).selfButton->interactable);
  EXPECT_FALSE(MapButton(2, 1).selfButton->interactable);
  EXPECT_TRUE(Shown(MapButton(2, 1).locker));
  // Calls the handler directly, past the button that is not interactable, so the handler itself
  // has to refuse: a second later the map is still up and no level scene is loaded.
  MapButton(2, 1).BT_PLay();
  Run(1.0);
  EXPECT_TRUE(menus().stageMenu->onScene);
  EXPECT_FALSE(engine().scenes().IsLoaded("Level_2_1"));
}

// Compares positions in the event record instead of the end state alone: the click sound, the
// shutter closing and closed, the level's music, the map hidden, then the level loaded. Changing
// menus or scenes before the shutter has closed would break the chain.
TEST_F(LevelSelectionTest, PressingAnOpenLevelClosesTheShutterBeforeAnythingElse) {
  Start([] { WinFirstLevel(); });
  GoToMap();
  // Cleared so that the shutter, music and menu events from the way to the map cannot be taken for
  // those of this press.
  capture.recorder().Clear();
  ASSERT_TRUE(Click("Canvas/StageMenu/Row/World1/Levels/Level2"));
  Run(2.0);
  const long click = Index("sound", "id", "sound");
  const long closing = Index("shutter", "state", "closing");
  const long closed = Index("shutter", "state", "closed");
  const long mapGone = Index("menu_hidden", "menu", "StageMenu");
  const long music = Index("music", "clip", "stage1music");
  const long load = Index("scene_loaded", "scene", "Level_1_2");
  // Index gives -1 for an event that was not recorded. With the click proven to be at 0 or later,
  // the rising chain below also proves that each later event took place.
  ASSERT_GE(click, 0);
  EXPECT_LT(click, closing);
  EXPECT_LT(closing, closed);
  EXPECT_LT(closed, music);
  EXPECT_LT(music, mapGone);
  EXPECT_LT(mapGone, load);
  EXPECT_GE(Index("scene_unloaded", "scene", "Map", closed), 0);
  EXPECT_GT(Index("shutter", "state", "open", load), load) << "the level opens the shutter";
  EXPECT_EQ(GameManager::instance->currentStage, 1);
  EXPECT_EQ(GameManager::instance->currentLevel, 2);
  EXPECT_TRUE(GameManager::instance->inLevel);
}

// The total is 9 x 3 + 2 = 29. The last two flowers come from stage 2, yet the plate of world 1
// has to count them too, and both plates show the same 29 against different figures.
TEST_F(LevelSelectionTest, APlateCountsTheFlowersOfAllWorldsAgainstItsOwnFigure) {
  // 29 flowers: 9 levels of stage 1 with three each and a last one with two.
  Start([] {
    for (int l = 1; l <= 9; ++l) Progress::SaveLevel(1, l, true, {1, 1, 1}, 0, 0);
    Progress::SaveLevel(2, 1, true, {1, 1, 0}, 0, 0);
  });
  // Entry w - 1 is the figure of plate w, so 30 belongs to world 1 and 60 to world 2. It is set
  // after Start, when the GameManager instance exists, and before the map is shown.
  GameManager::instance->flowers = {30, 60, 90, 120, 150};
  GoToMap();
  Run(0.1);
  const auto count = [&](int w) {
    return Object("Canvas/StageMenu/Row/World" + std::to_string(w) + "/Counter/Count").GetComponent<Text>()->text;
  };
  EXPECT_EQ(count(1), "29/30");
  EXPECT_EQ(count(2), "29/60");
  auto* plate = Object("Canvas/StageMenu/Row/World1").GetComponent<Stage>();
  EXPECT_EQ(plate->buttons.size(), 18u);
  for (const auto& b : plate->buttons) EXPECT_TRUE(b->go().activeSelf());
}

TEST_F(LevelSelectionTest, ThePlatesNameTheirWorldsInTheCurrentLanguage) {
  Start([] { WinFirstLevel(); });
  GoToMap();
  // The name is drawn in the language's font: Chinese, Japanese and Korean names must not turn
  // into boxes in the English one.
  for (const char* language : {"FR", "ZH_CN", "JA", "KO", "EN"}) {
    // Names the language in the message of any check that fails inside this pass.
    SCOPED_TRACE(language);
    LocalisationManager::SetLanguage(language);
    Run(0.1);
    for (int w = 1; w <= 5; ++w) {
      const Text* name = Object("Canvas/StageMenu/Row/World" + std::to_string(w) + "/Name").GetComponent<Text>();
      // A missing translation gives "?" here, so a label holding anything else fails the check. EN
      // comes last in the loop, which means the labels must also change back from Korean.
      EXPECT_EQ(name->text, LocalisationManager::GetValue("world" + std::to_string(w)).value_or("?"));
      EXPECT_EQ(name->font, LocalisationManager::LabelFont());
      // The right text and font are not enough: the font is opened for this very name, and no
      // character of it may lack a glyph.
      EXPECT_TRUE(MissingGlyphs(OpenFontForText(name->font, 32, name->text), name->text).empty()) << name->text;
    }
  }
}

struct ListCase {
  int world;
};
// GoogleTest finds this overload through the type's namespace and uses it to describe the
// parameter in its output; without it the value would be printed as raw bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << "world " << c.world; }

class StageButtonTest : public MapFixture, public ::testing::WithParamInterface<ListCase> {};

TEST_P(StageButtonTest, OpensItsWorldsLevelListWithTheShutterOpen) {
  const int w = GetParam().world;
  Start([] { WinFirstLevel(); });
  GoToMap();
  // Plates are counted from 0, so world 5 is plate 4. The run that follows gives the carousel time
  // to bring the plate into place before its button is clicked.
  mapCarousel().MoveToPlate(w - 1);
  Run(1.0);
  ASSERT_TRUE(Click("Canvas/StageMenu/Row/World" + std::to_string(w) + "/List" + std::to_string(w)));
  Run(1.5);
  Menu* list = menus().LevelsMenuOf(w);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->onScene);
  EXPECT_FALSE(menus().stageMenu->onScene);
  // The map's scenery has to go along with its menu, so the shutter is open here over a list with
  // no Map scene behind it.
  EXPECT_FALSE(engine().scenes().IsLoaded("Map"));
  EXPECT_EQ(menus().shutter->state(), Shutter::State::Open);
  EXPECT_EQ(GameManager::instance->currentStage, w);
  // And back to the map.
  ASSERT_TRUE(Click("Canvas/Levels" + std::to_string(w) + "/Back"));
  Run(1.5);
  EXPECT_FALSE(list->onScene);
  EXPECT_TRUE(menus().stageMenu->onScene);
  EXPECT_EQ(menus().shutter->state(), Shutter::State::Open);
}

// The two ends of the row are run: plate 0, where the map starts, and plate 4, which has to be
// reached by moving the carousel.
INSTANTIATE_TEST_SUITE_P(EveryWorld, StageButtonTest, ::testing::Values(ListCase{1}, ListCase{5}));

TEST_F(LevelSelectionTest, BackAndComicsWaitWhileTheListsPagesMove) {
  Start([] { WinFirstLevel(); });
  GoToMap();
  ASSERT_TRUE(Click("Canvas/StageMenu/Row/World1/List1"));
  Run(1.5);
  auto* list = static_cast<LevelsMenu*>(menus().level1Menu.get());
  ASSERT_TRUE(list->onScene);
  // The drag goes 440 units to the left in 0.2 seconds. The current page already reads 1 right
  // afterwards, while the row itself is still sliding, and that is the moment the test needs.
  Drag({500, 500}, {60, 500}, 0.2);  // to the second page
  EXPECT_EQ(list->GetComponent<SwipeMenu>()->curToggle, 1);
  capture.recorder().Clear();
  // The click does reach the button, hence true, but it must have no effect while the pages move.
  // The check for a closing shutter below shows that neither this nor the comics call started a
  // transition.
  EXPECT_TRUE(Click("Canvas/Levels1/Back"));
  list->BT_Comics();
  Run(0.2);
  EXPECT_EQ(Index("shutter", "state", "closing"), -1);
  EXPECT_TRUE(list->onScene);
  Run(0.5);
  // The pages slid even though no scenery is loaded behind the list.
  EXPECT_NEAR(Object("Canvas/Levels1/Row").localPosition().x, -800.0f, 0.5f);
  // The same click again, now that the row rests at -800 on its second page: this time it has to
  // lead back to the map.
  EXPECT_TRUE(Click("Canvas/Levels1/Back"));
  Run(1.5);
  EXPECT_TRUE(menus().stageMenu->onScene);
}

TEST_F(LevelSelectionTest, ComicsShowTheNotesOpenedSoFarAndNeverLeaveTheCurtainClosed) {
  Start([] { WinFirstLevel(); });
  GoToMap();
  ASSERT_TRUE(Click("Canvas/StageMenu/Row/World1/List1"));
  Run(1.5);
  auto* list = static_cast<LevelsMenu*>(menus().level1Menu.get());
  // Whatever the call does with the shutter, 1.5 seconds later it has to be open again with the
  // list still up.
  list->BT_Comics();
  Run(1.5);
  EXPECT_TRUE(list->onScene);
  EXPECT_EQ(menus().shutter->state(), Shutter::State::Open);
}

// The level is reached through two menus, the map and then the list, so both have to be gone once
// it is loaded.
TEST_F(LevelSelectionTest, ALevelStartedFromAListLeavesNoListOverTheLevel) {
  Start([] { WinFirstLevel(); });
  GoToMap();
  ASSERT_TRUE(Click("Canvas/StageMenu/Row/World1/List1"));
  Run(1.5);
  ASSERT_TRUE(Click("Canvas/Levels1/Row/Page1/Level2"));
  Run(2.0);
  EXPECT_TRUE(engine().scenes().IsLoaded("Level_1_2"));
  EXPECT_FALSE(menus().level1Menu->onScene);
  EXPECT_FALSE(menus().stageMenu->onScene);
}

// Checks the wiring of all 5 x 18 = 90 levels, each through two buttons: the one on the map's
// plate and the one in the world's list. Stage and number must match the place in the hierarchy.
TEST_F(LevelSelectionTest, EveryWorldHasItsEighteenLevelsOnThePlateAndInTheList) {
  Start();
  for (int w = 1; w <= 5; ++w) {
    const std::string plate = "Canvas/StageMenu/Row/World" + std::to_string(w);
    EXPECT_EQ(Object(plate).GetComponent<Stage>()->currPlate, w);
    EXPECT_EQ(Object(plate + "/List" + std::to_string(w)).GetComponent<StageButton>()->numberOfStage, w);
    EXPECT_EQ(static_cast<LevelsMenu*>(menus().LevelsMenuOf(w))->numberOfStage, w);
    for (int l = 1; l <= 18; ++l) {
      LevelButton& onPlate = MapButton(w, l);
      // Levels 1 to 9 are on the first page and 10 to 18 on the second, so level 12 of world 3 is
      // at Canvas/Levels3/Row/Page2/Level12.
      const int page = l <= 9 ? 1 : 2;
      auto* inList = Object("Canvas/Levels" + std::to_string(w) + "/Row/Page" + std::to_string(page) + "/Level" +
                            std::to_string(l))
                         .GetComponent<LevelButton>();
      ASSERT_NE(inList, nullptr);
      for (LevelButton* b : {&onPlate, inList}) {
        EXPECT_EQ(b->stage, w);
        EXPECT_EQ(b->numberOfLevel, l);
        // The super-flower mark promises what the level holds.
        std::string error;
        // The scene's data is read without loading the scene, and its text is searched for the
        // quoted name SuperStar. A scene that cannot be read counts as holding none, so its
        // buttons must not carry the mark.
        const auto scene = SceneLoader::ReadScene(engine(), GameManager::LevelSceneName(w, l), &error);
        const bool holdsOne = scene && scene->dump().find("\"SuperStar\"") != std::string::npos;
        EXPECT_EQ(b->isFlower, holdsOne) << w << "_" << l;
      }
    }
  }
}

// Button actions name their component and method as text, so a renamed method would not stop the
// build. This test resolves each action against the components of its target instead.
TEST_F(LevelSelectionTest, EveryButtonOfTheMapTheListsAndTheMainMenuCallsAMethodThatExists) {
  Start();
  int checked = 0;
  for (const char* panel : {"Canvas/MainMenu", "Canvas/StageMenu", "Canvas/Levels1", "Canvas/Levels2", "Canvas/Levels3",
                            "Canvas/Levels4", "Canvas/Levels5"}) {
    // Passing true takes in inactive objects too, which matters because most of these panels are
    // hidden right after the start.
    for (Button* button : Object(panel).GetComponentsInChildren<Button>(true)) {
      ASSERT_FALSE(button->onClick.actions().empty()) << button->go().name() << " in " << panel;
      for (const Action& a : button->onClick.actions()) {
        ASSERT_TRUE(a.target) << a.targetPath << " from " << button->go().name() << " in " << panel;
        bool found = false;
        for (const auto& c : a.target->components()) {
          if (c->typeName() != a.component) continue;
          // A component without type information cannot confirm the method, so the action counts
          // as not found.
          const TypeInfo* type = c->type();
          found = type && type->FindMethod(a.method);
        }
        EXPECT_TRUE(found) << a.component << "." << a.method << " on " << a.targetPath << " in " << panel;
        ++checked;
      }
    }
  }
  // Main menu 4 and the boot-up picture's 2; map 90 levels, 5 lists, 4 on top, 2 arrows, 5 dots; each list 18 levels, back,
  // 2 arrows, 2 dots.
  EXPECT_EQ(checked, (4 + 2) + (90 + 5 + 4 + 2 + 5) + 5 * (18 + 1 + 2 + 2));
}

// A name and the number expected from it; an empty optional means that the name gives no usable
// number.
struct NameCase {
  const char* name;
  std::optional<int> number;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class NameNumberTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameNumberTest, ReadsTheDigitsOfANameInOrder) { EXPECT_EQ(NumberFromName(GetParam().name), GetParam().number); }

// Digits are joined even when letters stand between them, so W1orld8 gives 18, and a leading zero
// is dropped, so 07 gives 7. Names without digits, the empty name and a number too large for an
// int all give no value, not 0 or a wrapped one.
INSTANTIATE_TEST_SUITE_P(Names, NameNumberTest,
                         ::testing::Values(NameCase{"Level 12", 12}, NameCase{"Stage_2", 2}, NameCase{"W1orld8", 18},
                                           NameCase{"Level07", 7}, NameCase{"Plate", std::nullopt},
                                           NameCase{"", std::nullopt}, NameCase{"Level 99999999999", std::nullopt}));

}  // namespace
}  // namespace hs::test
