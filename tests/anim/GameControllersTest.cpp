// The game's own controllers in data/anim/, played on the object trees their documentation
// describes: the states, parameters and end-of-animation calls the game code relies on.
#include "platform/anim/Animator.h"
#include "tests/anim/AnimTestSupport.h"
#include "platform/engine/DataPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace hs::test {
namespace {

using Lines = std::vector<std::string>;

// Runs on the game's real data folder instead of the test fixtures. Every test gets a new fixture
// object and so a new world, whose making empties the recordings.
class GameControllers : public ::testing::Test {
 protected:
  AnimWorld w{hs::GameDataPaths().data.string()};

  /// An object with an EventProbe and the controller, and the children at `paths` (created with
  /// every object on the way); children named in `tinted` get a colour component.
  Animator* Build(const std::string& name, const std::string& controller, const Lines& paths,
                  const Lines& tinted = {}, bool unscaled = false) {
    GameObject* root = w.engine.CreateObject(name);
    for (const std::string& path : paths) {
      GameObject* at = root;
      size_t start = 0;
      // Walks the path one name at a time. "Eyes/EyeL/Lid" has slashes at 4 and 9, so the parts
      // start at 0, 5 and 10; the last one finds no slash and ends the loop.
      while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Reuses an object that is already there, so "Eyes/EyeR/Lid" joins the same "Eyes" instead
        // of making a second one.
        GameObject* next = at->Find(part);
        at = next ? next : w.engine.CreateChild(part, at);
        if (slash == std::string::npos) break;
        start = slash + 1;
      }
    }
    // Runs after all children exist. A tinted path must therefore also be named in `paths`.
    for (const std::string& path : tinted) root->Find(path)->AddComponent<TintProbe>();
    root->AddComponent<EventProbe>();
    auto* a = root->AddComponent<Animator>();
    a->unscaledTime = unscaled;
    a->SetController(controller);
    return a;
  }
  static TintProbe* Tint(GameObject* o) { return o->GetComponent<TintProbe>(); }
};

TEST_F(GameControllers, EveryControllerInTheGameDataLoadsCleanly) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(hs::GameDataPaths().data.string() + "/anim")) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    GameObject* o = w.engine.CreateObject("Probe");
    auto* a = o->AddComponent<Animator>();
    // The controller name is the file name without its extension: "Shutter.json" loads as
    // "Shutter". No frame is run, so the bare object needs none of the children that the tracks
    // address.
    a->SetController(entry.path().stem().string());
    EXPECT_TRUE(a->isValid());
    ++count;
  }
  // Keeps the test from passing on an empty folder, where the loop would check nothing.
  EXPECT_GE(count, 5);
  EXPECT_EQ(w.Lines(), Lines{});
}

TEST_F(GameControllers, ShutterClosesAndOpensInAboutAThirdOfASecondWhileTheGameIsFrozen) {
  Animator* a = Build("Shutter", "Shutter", {"Curtain"}, {"Curtain"}, true);
  GameObject* curtain = a->go().Find("Curtain");
  w.engine.time().timeScale = 0.0f;  // level exits freeze the game; the curtain still runs
  // One frame, so that the tracks of the starting state have written to the curtain before it is
  // examined.
  w.engine.Tick();
  EXPECT_EQ(a->currentState(), "closed") << "the game starts behind the curtain";
  EXPECT_TRUE(curtain->activeSelf());
  EXPECT_FLOAT_EQ(Tint(curtain)->color.a, 1.0f);

  a->Play("hide");
  // The clip calls AfterHide at 0.3 s: nothing may be heard at 0.2, and the call must be there at
  // 0.4.
  w.engine.RunSeconds(0.2);
  EXPECT_TRUE(AnimCalls().empty());
  w.engine.RunSeconds(0.2);
  ASSERT_EQ(AnimCalls(), Lines{"AfterHide"});
  // The tolerance of 0.02 is a little more than one 1/60 s frame (0.0167), the furthest a call can
  // lag behind its time.
  EXPECT_NEAR(AnimCallTimes()[0], 0.3f, 0.02f);
  EXPECT_FALSE(curtain->activeSelf()) << "an open curtain is out of the way";

  AnimCalls().clear();
  a->Play("show");
  w.engine.RunSeconds(0.15);
  EXPECT_TRUE(curtain->activeSelf());
  EXPECT_GT(curtain->localPosition().y, 0.0f) << "still sliding in";
  w.engine.RunSeconds(0.5);
  ASSERT_EQ(AnimCalls(), Lines{"AfterShow"});
  EXPECT_NEAR(AnimCallTimes()[0], 0.3f, 0.02f);
  EXPECT_FLOAT_EQ(curtain->localPosition().y, 0.0f);
  EXPECT_FLOAT_EQ(Tint(curtain)->color.a, 1.0f);

  // Switching direction half way: only the requested end is called.
  AnimCalls().clear();
  a->Play("hide");
  w.engine.RunSeconds(0.1);
  // At 0.1 s the hide clip has not reached its call at 0.3. Play drops the rest of it, so
  // AfterHide is never heard.
  a->Play("show");
  w.engine.RunSeconds(0.5);
  EXPECT_EQ(AnimCalls(), Lines{"AfterShow"});

  // Scene data may drive it through "state" as well.
  AnimCalls().clear();
  // The curtain is shown at this point, so the parameter has to lead to the hiding clip by a
  // transition, without Play.
  a->SetInteger("state", 2);
  w.engine.RunSeconds(0.5);
  EXPECT_EQ(AnimCalls(), Lines{"AfterHide"});
  EXPECT_EQ(w.Lines(), Lines{});
}

TEST_F(GameControllers, MenuPopsInAndItsCloseCallsHideOnceAtTheEnd) {
  Animator* a = Build("SettingsMenu", "Menu", {});
  GameObject& panel = a->go();
  // Added here because `tinted` takes only child paths and this colour belongs to the panel
  // itself. No frame has run yet, so no track has missed it.
  auto* alpha = panel.AddComponent<TintProbe>();
  w.engine.RunSeconds(0.05);
  EXPECT_LT(panel.localScale().x, 1.0f);
  w.engine.RunSeconds(0.4);
  EXPECT_FLOAT_EQ(panel.localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(alpha->color.a, 1.0f);
  EXPECT_TRUE(AnimCalls().empty());

  a->SetInteger("state", 1);  // the close button
  // Still short of the call at 0.2 s. The 0.5 s that follow go far past it and would show a second
  // call.
  w.engine.RunSeconds(0.15);
  EXPECT_TRUE(AnimCalls().empty()) << "the menu stays until its closing animation ends";
  w.engine.RunSeconds(0.5);
  ASSERT_EQ(AnimCalls(), Lines{"a_Hide"});
  EXPECT_NEAR(AnimCallTimes()[0], 0.2f, 0.02f);
  EXPECT_FLOAT_EQ(alpha->color.a, 0.0f);

  // a_Hide deactivates the panel; shown again, it opens as it did the first time.
  panel.SetActive(false);
  // The probe only records a_Hide, so the test does the deactivating itself. Activating again
  // resets the animator; otherwise "state" would still be 1 and close the menu at once.
  panel.SetActive(true);
  EXPECT_EQ(a->currentState(), "show");
  EXPECT_EQ(a->GetInteger("state"), 0);
  w.engine.RunSeconds(0.5);
  EXPECT_FLOAT_EQ(alpha->color.a, 1.0f);
  // The recording was not cleared, so the single entry is the earlier one: opening makes no call.
  EXPECT_EQ(AnimCalls(), Lines{"a_Hide"});
}

TEST_F(GameControllers, SplashLoadsFinishesAndUnloadsInOrder) {
  Animator* a = Build("Preloader", "Splash", {"Title"}, {"Title"});
  GameObject* title = a->go().Find("Title");
  w.engine.RunSeconds(3.0);
  // Event names must match the registered methods letter by letter. The probe registers "Desrtoy"
  // and "Destroy" as two methods, and this controller calls the first.
  ASSERT_EQ(AnimCalls(), (Lines{"Load", "FinishLoading", "Desrtoy"}));
  EXPECT_NEAR(AnimCallTimes()[0], 0.5f, 0.02f);
  EXPECT_NEAR(AnimCallTimes()[1], 1.5f, 0.02f);
  EXPECT_NEAR(AnimCallTimes()[2], 2.0f, 0.02f);
  EXPECT_FLOAT_EQ(title->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(Tint(title)->color.a, 1.0f);
}

TEST_F(GameControllers, BlobFaceShowsEachStateAndBlinksBetweenSmiles) {
  const Lines parts = {"Eyes/EyeL/Lid", "Eyes/EyeR/Lid", "Mouth/Smile", "Mouth/Open", "Mouth/Sad"};
  Animator* a = Build("BlobBoy", "BlobFace", parts);
  GameObject& blob = a->go();
  // Reads the part's own flag. The path must be one of `parts`.
  auto on = [&](const char* path) { return blob.Find(path)->activeSelf(); };

  w.engine.Tick();
  EXPECT_TRUE(on("Eyes/EyeL/Lid") && on("Eyes/EyeR/Lid")) << "a blink at the start";
  struct Case {
    int state;
    bool lids, smile, open, sad;
  };
  // One animator goes through the rows in order, so the last row also checks the way back from 2
  // to 0.
  const Case cases[] = {
      {0, false, true, false, false},
      {1, false, true, false, false},
      {2, true, false, false, true},
      {0, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    a->SetInteger("state", c.state);
    // Long enough for a blink on entering the state to be over, so the lids are judged at rest.
    w.engine.RunSeconds(0.5);
    EXPECT_EQ(on("Eyes/EyeL/Lid"), c.lids);
    EXPECT_EQ(on("Eyes/EyeR/Lid"), c.lids);
    EXPECT_EQ(on("Mouth/Smile"), c.smile);
    EXPECT_EQ(on("Mouth/Open"), c.open);
    EXPECT_EQ(on("Mouth/Sad"), c.sad);
  }
  // State 0 ends with a slightly smaller smile (0.85) than state 1, which reaches 1.0 below. This
  // tells apart two states that show the same parts.
  EXPECT_FLOAT_EQ(blob.Find("Mouth/Smile")->localScale().x, 0.85f);

  // The blob's idle loop: a smile for seconds, then "state" 0 for a tenth of a second.
  a->SetInteger("state", 1);
  w.engine.RunSeconds(2.0);
  EXPECT_FLOAT_EQ(blob.Find("Mouth/Smile")->localScale().x, 1.0f);
  a->SetInteger("state", 0);
  bool blinked = false;
  // Looks after every frame because the blink is short. Six frames are the tenth of a second that
  // the idle loop stays in state 0.
  for (int i = 0; i < 6; ++i) {
    w.engine.Tick();
    blinked = blinked || on("Eyes/EyeL/Lid");
  }
  EXPECT_TRUE(blinked);
  // And an idle face blinks again about every three seconds.
  w.engine.RunSeconds(1.0);
  // The lids must be seen open first, or the blink found below could be the old one still going
  // on.
  ASSERT_FALSE(on("Eyes/EyeL/Lid"));
  blinked = false;
  for (int i = 0; i < 60 * 3; ++i) {
    w.engine.Tick();
    blinked = blinked || on("Eyes/EyeL/Lid");
  }
  EXPECT_TRUE(blinked);
  EXPECT_EQ(w.Lines(), Lines{});
}

TEST_F(GameControllers, FlowerBobsThenCollectAndHideEndInDestroy) {
  Animator* a = Build("Flower", "Flower", {"Sprite"}, {"Sprite"});
  GameObject* sprite = a->go().Find("Sprite");
  EXPECT_EQ(a->currentState(), "idle");
  w.engine.RunSeconds(0.5);
  EXPECT_GT(sprite->localPosition().y, 0.0f);
  // The bob stays within 0.05 above the rest position; 1e-6 allows for float rounding.
  EXPECT_LE(sprite->localPosition().y, 0.05f + 1e-6f);
  EXPECT_EQ(a->go().localPosition().y, 0.0f) << "the flower's own object (its trigger) stays put";

  a->Play("collect");
  // The probe only records Destroy, so the flower is still there afterwards and "hide" can be
  // played on the same object.
  w.engine.RunSeconds(0.6);
  ASSERT_EQ(AnimCalls(), Lines{"Destroy"});
  // Checked after the clip's end: the sprite keeps its last frame, grown to 1.6 and fully
  // transparent. Hiding instead shrinks it to 0.
  EXPECT_FLOAT_EQ(sprite->localScale().x, 1.6f);
  EXPECT_FLOAT_EQ(Tint(sprite)->color.a, 0.0f);

  AnimCalls().clear();
  a->Play("hide");
  w.engine.RunSeconds(0.6);
  ASSERT_EQ(AnimCalls(), Lines{"Destroy"});
  EXPECT_FLOAT_EQ(sprite->localScale().x, 0.0f);
  EXPECT_EQ(w.Lines(), Lines{});
}

}  // namespace
}  // namespace hs::test
