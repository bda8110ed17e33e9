// The menu framework: the shutter's callbacks and states, menus shown and hidden, and the
// registry that finds, hides and starts the menus of the main scene.
#include "core/HalfShutterMenu.h"
#include "core/Menu.h"
#include "core/MenuManager.h"
#include "core/Shutter.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "tests/core/CoreTestSupport.h"

#include <gtest/gtest.h>

namespace hs::test {
namespace {

using States = std::vector<std::string>;

// Drives a shutter that has no animator. Most tests run no frames and end a state by calling
// AfterShow or AfterHide themselves, which lets them choose exactly when the curtain is closed or
// open.
class ShutterTest : public ::testing::Test {
 protected:
  ShutterTest() {
    shutter = engine.CreateObject("Shutter")->AddComponent<Shutter>();
    // The curtain covers the screen at start; open it so each case starts from "open".
    shutter->AfterHide();
    capture.recorder().Clear();
  }
  // The delegate keeps the pointer, so the counter must live until the last call that could run
  // it.
  Shutter::Delegate Counting(int* n) {
    return Shutter::Delegate([n] { ++*n; });
  }

  FlowCapture capture;
  Engine engine{FlowFixtureConfig()};
  Shutter* shutter = nullptr;
};

TEST_F(ShutterTest, ShowCallbackRunsOnceAtTheEndOfShow) {
  int runs = 0;
  shutter->Show(Counting(&runs), 0.5f);
  EXPECT_EQ(shutter->state(), Shutter::State::Closing);
  EXPECT_FLOAT_EQ(shutter->delayAfterShow, 0.5f);
  EXPECT_EQ(runs, 0) << "nothing runs before the curtain is closed";
  CallMethod(*shutter, "AfterShow");
  EXPECT_EQ(runs, 1);
  // The callback was used up by the first end, and this call records no second "closed" event
  // either.
  CallMethod(*shutter, "AfterShow");
  EXPECT_EQ(runs, 1) << "a second end of \"show\" runs nothing";
  EXPECT_EQ(shutter->state(), Shutter::State::Closed) << "it stays closed until someone opens it";
  EXPECT_EQ(ShutterStates(capture.recorder()), (States{"closing", "closed"}));
}

TEST_F(ShutterTest, AutoShowOpensAgainWithoutAStoredOpenCallback) {
  int runs = 0;
  shutter->AutoShow(Counting(&runs));
  EXPECT_TRUE(shutter->autoHide);
  shutter->AfterShow();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(shutter->state(), Shutter::State::Opening) << "\"hide\" plays at once";
  // The flag lasts for one cycle, so a later plain Show stays closed.
  EXPECT_FALSE(shutter->autoHide);
  EXPECT_FALSE(static_cast<bool>(shutter->afterHideComplete));
  shutter->AfterHide();
  EXPECT_EQ(ShutterStates(capture.recorder()), (States{"closing", "closed", "opening", "open"}));
}

TEST_F(ShutterTest, EachDirectionKeepsItsOwnCallback) {
  int shows = 0, hides = 0, replaced = 0;
  shutter->Show(Counting(&replaced), 0);
  shutter->Show(Counting(&shows), 0);  // replaces the close callback
  // An empty callback given to Hide says nothing about closing, so the one stored by Show must
  // survive it.
  shutter->Hide(Shutter::Delegate());  // opening again keeps the close callback stored
  EXPECT_TRUE(static_cast<bool>(shutter->afterShowComplete));
  shutter->AfterHide();
  // The end of opening runs only the callback for opening; the one for closing is still waiting.
  EXPECT_EQ(shows, 0);
  shutter->Show(Shutter::Delegate(), 0);  // an empty callback replaces it too
  shutter->Hide(Counting(&hides));
  shutter->Show(Counting(&shows), 0);
  EXPECT_TRUE(static_cast<bool>(shutter->afterHideComplete)) << "the open callback stays while closing";
  // By now closing holds the shows counter and opening still holds hides, although a Show overtook
  // that Hide. Each direction's end runs its own callback once.
  shutter->AfterShow();
  shutter->AfterHide();
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(replaced, 0);
}

TEST_F(ShutterTest, HideWithoutCallbackLeavesTheShowCallbackForTheNextClose) {
  int runs = 0;
  shutter->Show(Counting(&runs), 0);
  shutter->Hide({});
  shutter->AfterHide();
  EXPECT_EQ(runs, 0);
  shutter->AfterShow();
  EXPECT_EQ(runs, 1);
}

TEST_F(ShutterTest, ACallbackThatClosesAgainKeepsItsNewCallback) {
  int second = 0;
  // The callback stores a new one while it is itself being run. AfterShow must therefore take the
  // old one out before calling it, because clearing the slot afterwards would erase the new
  // request.
  shutter->Show(Shutter::Delegate([&] { shutter->Show(Counting(&second), 0); }), 0);
  shutter->AfterShow();
  EXPECT_TRUE(static_cast<bool>(shutter->afterShowComplete));
  shutter->AfterShow();
  EXPECT_EQ(second, 1);
}

TEST_F(ShutterTest, ABoundCallbackOfADestroyedObjectIsSkipped) {
  GameObject* owner = engine.CreateObject("Owner");
  auto* menu = owner->AddComponent<Menu>();
  shutter->Show(Shutter::Delegate::Bind(menu, &Menu::Show), 0);
  // Removes the menu between the request and the end of the close. A bound delegate must notice
  // that its target is gone and leave one log line instead of calling into it.
  engine.DestroyImmediate(owner);
  shutter->AfterShow();
  EXPECT_EQ(capture.Lines("SHUTTER:").size(), 1u);
}

TEST_F(ShutterTest, WithoutAnAnimatorEachStateEndsOnTheNextFrame) {
  ASSERT_FALSE(shutter->ani);
  int runs = 0;
  shutter->AutoShow(Counting(&runs));
  EXPECT_EQ(runs, 0);
  // The first frame ends the close, runs the callback and starts opening, because of AutoShow. The
  // second frame ends the opening.
  engine.Tick();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(shutter->state(), Shutter::State::Opening);
  engine.Tick();
  EXPECT_EQ(shutter->state(), Shutter::State::Open);

  // A request made before the previous one finished takes over, as a state switch would.
  shutter->Show(Counting(&runs), 0);
  shutter->Hide({});
  engine.RunFrames(3);
  // Still 1 from the first part: the overtaken close never reached its end, so its callback was
  // not run.
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(shutter->state(), Shutter::State::Open);
}

/// The same contract with a real animator whose states take 0.3 s each way.
class AnimatedShutterTest : public ::testing::Test {
 protected:
  AnimatedShutterTest() {
    engine.AddSystem(std::make_unique<AnimationSystem>());
    GameObject* o = engine.CreateObject("Shutter");
    // Kept inactive while it is put together, so the animator and its controller are in place when
    // the shutter is created and looks for them.
    o->SetActive(false);
    auto* animator = o->AddComponent<Animator>();
    animator->controller = "TestCurtain";
    // Without this the curtain would stop with the game, and the part of the test at time scale 0
    // would never see it close.
    animator->unscaledTime = true;
    shutter = o->AddComponent<Shutter>();
    o->SetActive(true);
  }
  FlowCapture capture;
  Engine engine{FlowFixtureConfig()};
  Shutter* shutter = nullptr;
};

TEST_F(AnimatedShutterTest, CallbacksRunOnceAtTheEndsOfTheCurtainsOwnAnimations) {
  ASSERT_TRUE(shutter->ani);
  int closes = 0, opens = 0;
  // Nothing has opened the curtain yet in this fixture, so the recording begins with "opening".
  shutter->Hide(Shutter::Delegate([&] { ++opens; }));
  // Two steps of 0.2 s put one check before the 0.3 s end of the animation and one after it.
  engine.RunSeconds(0.2);
  EXPECT_EQ(opens, 0);
  engine.RunSeconds(0.2);
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(shutter->state(), Shutter::State::Open);

  Time::SetTimeScale(0.0f);  // the curtain runs while the game is frozen
  shutter->AutoShow(Shutter::Delegate([&] { ++closes; }));
  // The close ends at 0.3 s, which leaves the curtain 0.05 s into opening. The next 0.35 s brings
  // the total to 0.7 s, past the 0.6 s that both ways need.
  engine.RunSeconds(0.35);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(shutter->state(), Shutter::State::Opening);
  engine.RunSeconds(0.35);
  EXPECT_EQ(shutter->state(), Shutter::State::Open);
  Time::SetTimeScale(1.0f);

  // Closing, then opening before the curtain is closed: the close never ends, so its callback
  // waits for the next close and runs there, once.
  shutter->Show(Shutter::Delegate([&] { ++closes; }), 0);
  engine.RunSeconds(0.1);
  shutter->Hide({});
  engine.RunSeconds(0.5);
  EXPECT_EQ(closes, 1);
  // This request replaces the callback still waiting from the interrupted close, so the close that
  // follows adds one, 1 + 1 = 2, and not two.
  shutter->Show(Shutter::Delegate([&] { ++closes; }), 0);
  engine.RunSeconds(1.0);
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(opens, 1);
  // The interrupted close shows as "closing" followed directly by "opening", with no "closed"
  // between them.
  EXPECT_EQ(ShutterStates(capture.recorder()),
            (States{"opening", "open", "closing", "closed", "opening", "open", "closing", "opening", "open",
                    "closing", "closed"}));
}

class MenuTest : public ::testing::Test {
 protected:
  FlowCapture capture;
  Engine engine{FlowFixtureConfig()};
};

TEST_F(MenuTest, ShowAndHideChangeVisibilityAndReportChangesOnly) {
  GameObject* panel = engine.CreateObject("WinMenu");
  auto* menu = panel->AddComponent<Menu>();
  // Starts from an inactive object, so Show has to activate it.
  panel->SetActive(false);
  menu->Show();
  EXPECT_TRUE(menu->onScene);
  EXPECT_TRUE(panel->activeSelf());
  // The repeated Show, like the repeated Hide below, changes nothing and so must add no event;
  // each list ends up with a single entry.
  menu->Show();
  menu->Hide();
  EXPECT_FALSE(menu->onScene);
  EXPECT_FALSE(panel->activeSelf());
  menu->Hide();
  EXPECT_EQ(MenuEvents(capture.recorder(), "menu_shown"), (States{"WinMenu"}));
  EXPECT_EQ(MenuEvents(capture.recorder(), "menu_hidden"), (States{"WinMenu"}));
}

TEST_F(MenuTest, CloseButtonHidesTheMenuAtTheEndOfItsClosingAnimation) {
  engine.AddSystem(std::make_unique<AnimationSystem>());
  GameObject* panel = engine.CreateObject("Credits");
  panel->SetActive(false);
  panel->AddComponent<Animator>()->controller = "TestPanel";
  auto* menu = panel->AddComponent<Menu>();
  menu->Show();
  ASSERT_TRUE(menu->ani);
  engine.RunSeconds(0.5);
  // Closing takes two steps: the button sets the animator's "state" to 1, and the menu is hidden
  // only when the animation that this starts has ended. The two waits, 0.1 s and then 0.2 s more,
  // check both sides of that end.
  menu->BT_Close();
  EXPECT_EQ(menu->ani->GetInteger("state"), 1);
  engine.RunSeconds(0.1);
  EXPECT_TRUE(menu->onScene) << "still closing";
  engine.RunSeconds(0.2);
  EXPECT_FALSE(menu->onScene);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(MenuEvents(capture.recorder(), "menu_hidden"), (States{"Credits"}));
  EXPECT_EQ(capture.recorder().OfKind("sound").size(), 0u)
      << "no sound manager in this scene: a silent click";
}

TEST_F(MenuTest, CloseButtonWithoutAnAnimatorLeavesTheMenuShown) {
  GameObject* panel = engine.CreateObject("Settings");
  auto* menu = panel->AddComponent<Menu>();
  menu->Show();
  // Without an animator the click is still accepted, but nothing follows that could finish the
  // close.
  ASSERT_TRUE(CallMethod(*menu, "BT_Close"));
  engine.RunFrames(3);
  EXPECT_TRUE(menu->onScene) << "only the end of the closing animation hides it";
  EXPECT_TRUE(panel->activeSelf());
  // The closing animation's last frame calls the hide operation by name.
  ASSERT_TRUE(CallMethod(*menu, "Hide"));
  EXPECT_FALSE(menu->onScene);
}

class MenuManagerTest : public ::testing::Test {
 protected:
  // Uses EXPECT because the ASSERT macros return from the function, which a constructor does not
  // allow. The members, engine included, are ready before this body runs.
  MenuManagerTest() { EXPECT_TRUE(engine.scenes().LoadSceneNow("MenuRegistry")); }
  MenuManager& mm() { return *MenuManager::instance; }
  Scene& scene() { return *engine.scenes().GetSceneByName("MenuRegistry"); }

  FlowCapture capture;
  Engine engine{FlowFixtureConfig()};
};

TEST_F(MenuManagerTest, RegistersAndHidesEveryMenuOnAnActiveObject) {
  ASSERT_TRUE(MenuManager::instance);
  std::vector<std::string> names;
  for (const auto& [name, menu] : mm().screens) names.push_back(name);
  EXPECT_EQ(names, (States{"GameMenu", "HalfShutter", "MainMenu", "Rate"}))
      << "menus under a later root are found; inactive ones are not";
  EXPECT_EQ(mm().GetScreen("Rate"), scene().Find("Overlay/Rate")->GetComponent<Menu>())
      << "a later menu of the same name replaces the earlier entry";
  EXPECT_NE(dynamic_cast<HalfShutterMenu*>(mm().GetScreen("HalfShutter")), nullptr);
  // The first Rate lost its registry entry to the one under Overlay but must be hidden all the
  // same, or it would stay on screen with no name to reach it by.
  for (const char* path : {"Canvas/MainMenu", "Canvas/GameMenu", "Canvas/Dialogs/Rate", "Overlay/Rate"}) {
    EXPECT_FALSE(scene().Find(path)->activeSelf()) << path;
    EXPECT_FALSE(scene().Find(path)->GetComponent<Menu>()->onScene) << path;
  }
  EXPECT_FALSE(scene().Find("Canvas/Dialogs/Spare")->activeSelf());
  EXPECT_TRUE(scene().Find("Canvas/Closed/Hidden")->activeSelf()) << "an unregistered menu is left alone";
  EXPECT_TRUE(scene().Find("Canvas/Shutter")->activeInHierarchy()) << "the shutter is activated for the run";
  EXPECT_TRUE(MenuEvents(capture.recorder(), "menu_hidden").empty()) << "registering is not hiding";
}

TEST_F(MenuManagerTest, ShowsTheMainMenuOnTheFirstFrame) {
  // The scene is loaded but no frame has run, so the main menu is still hidden like the other
  // registered menus.
  EXPECT_FALSE(mm().mainMenu->onScene);
  engine.Tick();
  EXPECT_TRUE(mm().mainMenu->onScene);
  EXPECT_TRUE(mm().mainMenu->gameObject()->activeInHierarchy());
  EXPECT_EQ(MenuEvents(capture.recorder(), "menu_shown"), (States{"MainMenu"}));
}

TEST_F(MenuManagerTest, UnknownScreenIsNullAndLogged) {
  // A wrong name gives null and not a failure, so whoever asks by name has to check the result.
  EXPECT_EQ(mm().GetScreen("Nope"), nullptr);
  EXPECT_EQ(capture.Lines("MENUS:").size(), 1u);
}

}  // namespace
}  // namespace hs::test
