// Animators driven by the real engine and animation system over fixture controllers: events,
// transitions, tracks, looping and holding, enabling, and what bad data does.
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Systems.h"
#include "tests/anim/AnimTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace hs::test {
namespace {

using Lines = std::vector<std::string>;

// Each case gets a fresh world, which also empties the recordings. The time scale is set after the
// world is made but before the animator, so no frame runs at the wrong speed.
TEST(AnimatorEvents, FireOnceEachInOrderAtTheirTimesInScaledAndUnscaledMode) {
  struct Case {
    const char* what;
    bool unscaled;
    float timeScale;
    double frame;
    bool fires;
  };
  const Case cases[] = {
      {"scaled, 60 frames a second", false, 1.0f, 1.0 / 60.0, true},
      {"unscaled, 60 frames a second", true, 1.0f, 1.0 / 60.0, true},
      {"scaled at half speed", false, 0.5f, 1.0 / 60.0, true},
      {"scaled, steps of 0.3 s jump over the middle and the end", false, 1.0f, 0.3, true},
      {"unscaled while the game is frozen", true, 0.0f, 1.0 / 60.0, true},
      {"scaled while the game is frozen", false, 0.0f, 1.0 / 60.0, false},
  };
  // Times in the clip, in seconds, matching the three expected calls by index.
  const float eventTimes[] = {0.0f, 0.25f, 0.5f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnimWorld w(AnimFixtureData(), c.frame);
    w.engine.time().timeScale = c.timeScale;
    Animator* a = w.MakeAnimated("Root", "Events", c.unscaled);
    ASSERT_TRUE(a->isValid());
    // Long enough for the slowest case: 3 s at half speed is 1.5 s of state time, well past the
    // last event at 0.5.
    w.engine.RunSeconds(3.0);
    if (!c.fires) {
      // Even the event at time 0 stays silent. It needs a step that moves the clip, and a scaled
      // animator gets none at time scale 0.
      EXPECT_TRUE(AnimCalls().empty());
      EXPECT_EQ(a->stateTime(), 0.0f);
      continue;
    }
    // Must be an ASSERT: the loop below indexes the recorded times and needs exactly three of
    // them.
    ASSERT_EQ(AnimCalls(), (Lines{"MarkInt 1", "MarkFloat 2.5", "MarkText end"}));
    // Each fired in the step that reached its time, not before and not a step late.
    const double step = c.frame * (c.unscaled ? 1.0 : c.timeScale);
    // The step is measured in state time: at half speed a 1/60 s frame moves the clip by 1/120 s.
    // With 0.3 s frames the event at 0.25 may be noted from 0.25 up to just under 0.55. The extra
    // 1e-4 absorbs float rounding.
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_GE(AnimCallTimes()[i], eventTimes[i]) << AnimCalls()[i];
      EXPECT_LT(AnimCallTimes()[i], eventTimes[i] + step + 1e-4) << AnimCalls()[i];
    }
    EXPECT_TRUE(w.Lines().empty());
  }
}

TEST(AnimatorEvents, LoopingClipFiresEveryPassHoweverTheTimeIsSplit) {
  // Events at 0, 0.25 and at the very end (0.5) of a 0.5 s loop, over one second: the end of
  // one pass and the start of the next share a moment, and both fire.
  const Lines expected = {"MarkText start",  "MarkText middle", "MarkText end",  "MarkText start",
                          "MarkText middle", "MarkText end",    "MarkText start"};
  // Each split adds up to exactly 1 s, that is two passes. All the values are sums of powers of
  // two, so no rounding can push an event over a step's edge. Two passes of three events plus the
  // start of the third pass make the seven expected calls.
  const std::vector<std::vector<float>> splits = {
      {0.25f, 0.25f, 0.25f, 0.25f},
      {1.0f},
      {0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f},
      {0.375f, 0.625f},
      {0.5f, 0.5f}};
  for (const auto& split : splits) {
    SCOPED_TRACE(::testing::PrintToString(split));
    AnimWorld w;
    Animator* a = w.MakeAnimated("Root", "Loop");
    // Advance is called directly, without engine frames, so the step sizes are exactly those of
    // the split.
    for (float dt : split) a->Advance(dt);
    EXPECT_EQ(AnimCalls(), expected);
    // State time runs on across passes instead of wrapping: 1 s in all, which is 1.0 / 0.5 = 2
    // clip lengths.
    EXPECT_FLOAT_EQ(a->stateTime(), 1.0f);
    EXPECT_FLOAT_EQ(a->normalizedTime(), 2.0f);
  }
}

TEST(AnimatorEvents, AnEventThatSwitchesTheStateDropsTheRestOfTheStep) {
  AnimWorld w;
  Animator* a = w.MakeAnimated("Root", "Halt");
  w.engine.RunSeconds(0.5);
  EXPECT_EQ(a->currentState(), "second");
  // PlayAnimatorState does not call Note, so the switch itself leaves no entry. A single entry
  // therefore shows that the first state's later events were not delivered.
  EXPECT_EQ(AnimCalls(), (Lines{"MarkText second"}));
}

// The object is built by hand because MakeAnimated would add an EventProbe, which has all the
// methods these events call.
TEST(AnimatorEvents, EventWithoutAReceiverLogsOnce) {
  AnimWorld w;
  GameObject* o = w.engine.CreateObject("Bare");
  auto* a = o->AddComponent<Animator>();
  a->SetController("Events");
  w.engine.RunSeconds(1.0);
  // Plays the events a second time. The expected list still has one line per event, so a repeat is
  // not logged again.
  a->Play("run");
  w.engine.RunSeconds(1.0);
  // The lines come in firing order, while the number in each path is the event's place in the
  // file. MarkInt fires first but is entry 1, and MarkText fires last but is entry 0.
  EXPECT_EQ(w.Lines(),
            (Lines{
                "ANIM: data/anim/Events.json: /states/0/clip/events/1: no component of Bare has a method "
                "\"MarkInt\"",
                "ANIM: data/anim/Events.json: /states/0/clip/events/2: no component of Bare has a method "
                "\"MarkFloat\"",
                "ANIM: data/anim/Events.json: /states/0/clip/events/0: no component of Bare has a method "
                "\"MarkText\"",
            }));
}

// Both clips last 0.5 s and move x from 0 towards 1, so x tells how far into the clip the animator
// is.
TEST(AnimatorClips, LoopingWrapsWhileAOneShotHoldsItsLastFrameAndLetsGo) {
  AnimWorld w;
  Animator* a = w.MakeAnimated("Root", "Loop");
  GameObject& o = a->go();
  a->Advance(0.75f);
  EXPECT_FLOAT_EQ(o.localPosition().x, 0.5f) << "0.75 s into a 0.5 s loop is its middle";

  a->Play("hold");
  // The looping clip has already fired events of its own; clearing leaves only those of "hold" to
  // compare.
  AnimCalls().clear();
  a->Advance(0.75f);
  EXPECT_FLOAT_EQ(o.localPosition().x, 1.0f);
  EXPECT_EQ(AnimCalls(), (Lines{"MarkText held"}));
  // Normalized time keeps growing past the end of a one-shot: 0.75 / 0.5 = 1.5, although the
  // picture stands still at 1.
  EXPECT_FLOAT_EQ(a->normalizedTime(), 1.5f);
  // Once held, the clip no longer writes: the game may move the object.
  o.SetLocalPosition({7.0f, 0.0f});
  // The further half second must neither pull x back from 7 nor fire the "held" event again.
  a->Advance(0.5f);
  EXPECT_FLOAT_EQ(o.localPosition().x, 7.0f);
  EXPECT_EQ(AnimCalls().size(), 1u);
  // Playing it again starts over.
  a->Play("hold");
  // A quarter second into the restarted clip is its middle, so the track writes again and replaces
  // the 7 set by hand.
  a->Advance(0.25f);
  EXPECT_FLOAT_EQ(o.localPosition().x, 0.5f);
}

// The steps form one continuous run on one animator: each starts from the state, parameters and
// pending triggers the previous one left. Adding, removing or moving a step changes what the later
// ones see.
TEST(AnimatorStates, TransitionsOnParametersAndFromAnyState) {
  AnimWorld w;
  Animator* a = w.MakeAnimated("Root", "Machine");
  ASSERT_EQ(a->currentState(), "idle");
  struct Step {
    const char* what;
    std::function<void()> act;
    // Engine frames to run after `act`. Zero checks the state before the animator has had a chance
    // to advance.
    int frames;
    const char* state;
  };
  const Step steps[] = {
      {"a parameter set during a frame waits for the next advance", [&] { a->SetInteger("state", 1); }, 0,
       "idle"},
      {"int equals", [] {}, 1, "a"},
      {"int not equals", [&] { a->SetInteger("state", 2); }, 1, "idle"},
      {"int greater", [&] { a->SetInteger("state", 6); }, 1, "big"},
      {"int equals 0 back", [&] { a->SetInteger("state", 0); }, 1, "idle"},
      {"int less", [&] { a->SetInteger("state", -3); }, 1, "small"},
      {"and back", [&] { a->SetInteger("state", 0); }, 1, "idle"},
      {"bool true", [&] { a->SetBool("open", true); }, 1, "b"},
      {"bool false", [&] { a->SetBool("open", false); }, 1, "idle"},
      {"trigger from any state", [&] { a->SetTrigger("poke"); }, 1, "poked"},
      {"the trigger was spent", [] {}, 2, "poked"},
      {"exit time at the clip's end", [] {}, 12, "idle"},
      {"a trigger from the state it leads to waits (no transition to itself)",
       [&] {
         // The first trigger is spent on entering "poked" in this tick. The second is set while
         // already there, so it stays pending. Three frames later the state is still "poked".
         // Within the next 14 frames the clip ends, the animator leaves, and the pending trigger
         // brings it back.
         a->SetTrigger("poke");
         w.engine.Tick();
         a->SetTrigger("poke");
       },
       3, "poked"},
      {"…and fires once the state has left", [] {}, 14, "poked"},
      {"then it is spent", [] {}, 14, "idle"},
      {"a reset trigger never fires",
       [&] {
         // Set and reset happen before any frame, so the animator never sees the trigger when it
         // advances.
         a->SetTrigger("poke");
         a->ResetTrigger("poke");
       },
       2, "idle"},
      {"any state into itself when allowed", [&] { a->SetTrigger("again"); }, 30, "again"},
  };
  for (const Step& s : steps) {
    // The frames come after the action because a changed parameter takes effect only when the
    // animator next advances.
    s.act();
    w.engine.RunFrames(s.frames);
    EXPECT_EQ(a->currentState(), s.state) << s.what;
  }
  // The last step ran 30 frames, about 0.5 s, so the state is well under way. Without that, the
  // small time checked below would prove nothing: re-entering leaves the state's name the same,
  // and only the time shows it.
  EXPECT_GT(a->stateTime(), 0.4f);
  a->SetTrigger("again");
  w.engine.Tick();
  EXPECT_EQ(a->currentState(), "again");
  EXPECT_LT(a->stateTime(), 0.05f) << "re-entered from its beginning";
  EXPECT_TRUE(w.Lines().empty());
}

TEST(AnimatorStates, PlayRestartsAndBadNamesLogOneLine) {
  AnimWorld w;
  Animator* a = w.MakeAnimated("Root", "Machine");
  // Half a second of idle, so that the zero after Play can only come from the restart.
  w.engine.RunFrames(30);
  EXPECT_GT(a->stateTime(), 0.4f);
  a->Play("idle");
  EXPECT_EQ(a->stateTime(), 0.0f);
  EXPECT_TRUE(a->HasState("poked"));
  EXPECT_FALSE(a->HasState("shw"));

  // A name the controller lacks leaves the current state as it was; only a log line tells of it.
  a->Play("shw");
  EXPECT_EQ(a->currentState(), "idle");
  // The same wrong name twice gives a single line in the list below. Reading it back gives 0, not
  // the value that was passed.
  a->SetInteger("nope", 1);
  a->SetInteger("nope", 2);
  EXPECT_EQ(a->GetInteger("nope"), 0);
  // The lookup goes by name and type together, so the message says there is no boolean parameter
  // "state", although an integer one exists and keeps its 0.
  a->SetBool("state", true);  // an integer, not a boolean
  EXPECT_EQ(a->GetInteger("state"), 0);
  EXPECT_EQ(w.Lines(), (Lines{
                           "ANIM: data/anim/Machine.json: Root: no state \"shw\"",
                           "ANIM: data/anim/Machine.json: Root: no integer parameter \"nope\"",
                           "ANIM: data/anim/Machine.json: Root: no boolean parameter \"state\"",
                       }));
}

// Covers the two ways to stop an animator, its own enabled flag and its object's active flag. Both
// freeze the time and both lose state and parameters on the way back.
TEST(AnimatorStates, InactiveOrDisabledAnimatorsStandStillAndReenablingStartsOver) {
  AnimWorld w;
  Animator* a = w.MakeAnimated("Root", "Machine");
  a->SetInteger("state", 1);
  w.engine.RunFrames(10);
  ASSERT_EQ(a->currentState(), "a");
  // Kept for an exact comparison: a stopped animator must not move even by a rounding error.
  const float t = a->stateTime();

  a->SetEnabled(false);
  w.engine.RunFrames(10);
  EXPECT_EQ(a->stateTime(), t) << "a disabled animator does not advance";
  a->SetEnabled(true);
  // Checked with no frame in between: the reset happens inside SetEnabled and does not wait for
  // the next advance.
  EXPECT_EQ(a->currentState(), "idle");
  EXPECT_EQ(a->GetInteger("state"), 0) << "parameters are back to their defaults";
  EXPECT_EQ(a->stateTime(), 0.0f);

  // The reset took the parameter back to 0, so it has to be set again to leave "idle".
  a->SetInteger("state", 1);
  w.engine.RunFrames(3);
  ASSERT_EQ(a->currentState(), "a");
  a->go().SetActive(false);
  const float t2 = a->stateTime();
  w.engine.RunFrames(10);
  EXPECT_EQ(a->stateTime(), t2) << "an inactive object's animator does not advance";
  a->go().SetActive(true);
  EXPECT_EQ(a->currentState(), "idle");

  // Events at 0 fire again after re-enabling: the default state really starts over.
  Animator* e = w.MakeAnimated("Events", "Events");
  w.engine.RunSeconds(1.0);
  e->SetEnabled(false);
  e->SetEnabled(true);
  w.engine.RunSeconds(1.0);
  // The recording is shared by all probes in the world, and the first animator is still running.
  // Counting one event of the second animator avoids relying on the whole list: one pass before
  // the restart and one after make two.
  EXPECT_EQ(std::count(AnimCalls().begin(), AnimCalls().end(), "MarkInt 1"), 2);
}

// The tree is built by hand because the tracks address children by path, which MakeAnimated does
// not create.
TEST(AnimatorTracks, TracksWriteTheObjectAndItsChildrenByPath) {
  AnimWorld w;
  GameObject* root = w.engine.CreateObject("Root");
  GameObject* panel = w.engine.CreateChild("Panel", root);
  GameObject* star = w.engine.CreateChild("Star1", panel);
  GameObject* glow = w.engine.CreateChild("Glow", panel);
  // Starts inactive so that the track's switch to active shows. It also proves that a path reaches
  // an inactive child.
  glow->SetActive(false);
  // Only the star gets a colour component. The panel is left without one on purpose, which
  // produces the second expected log line.
  auto* tint = star->AddComponent<TintProbe>();
  auto* a = root->AddComponent<Animator>();
  a->SetController("Tracks");
  ASSERT_TRUE(a->isValid());

  // Linear tracks: x is 0.5 here and 1.0 at 0.5 s, y goes from 1.0 to 2.0 alongside.
  a->Advance(0.25f);
  EXPECT_FLOAT_EQ(star->localPosition().x, 0.5f);
  EXPECT_FLOAT_EQ(star->localPosition().y, 1.0f);
  EXPECT_FLOAT_EQ(star->localRotation(), 0.0f) << "a step track keeps its key until the next";
  EXPECT_FLOAT_EQ(tint->color.a, 0.75f);
  EXPECT_TRUE(glow->activeSelf());
  EXPECT_FLOAT_EQ(root->localPosition().y, -0.25f) << "the empty path is the animator's own object";

  a->Advance(0.25f);
  EXPECT_FLOAT_EQ(star->localPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(star->localPosition().y, 2.0f);
  EXPECT_FLOAT_EQ(star->localScale().x, 2.0f) << "smooth at the middle is half way";
  EXPECT_FLOAT_EQ(star->localScale().y, 1.5f);
  EXPECT_FLOAT_EQ(star->localRotation(), 90.0f);
  // Colour first, then alpha, in track order.
  EXPECT_FLOAT_EQ(tint->color.r, 0.5f);
  EXPECT_FLOAT_EQ(tint->color.g, 0.25f);
  EXPECT_FLOAT_EQ(tint->color.b, 0.0f);
  EXPECT_FLOAT_EQ(tint->color.a, 0.5f);

  // Now 0.8 s in, by which time the active track has switched the glow off again.
  a->Advance(0.3f);
  EXPECT_FALSE(glow->activeSelf());
  // Now 1.8 s in. At the earlier rate of 2 per second x would be 3.6; finding 2.0 shows that the
  // clip ended and its last values are held.
  a->Advance(1.0f);
  EXPECT_FLOAT_EQ(star->localPosition().x, 2.0f);
  EXPECT_FLOAT_EQ(star->localPosition().y, 4.0f);
  EXPECT_FLOAT_EQ(star->localScale().x, 3.0f);

  // The missing path and the object without a colour component each log once, then are skipped.
  EXPECT_EQ(w.Lines(),
            (Lines{
                "ANIM: data/anim/Tracks.json: /states/0/clip/tracks/6: no object \"Panel/Nope\" under Root",
                "ANIM: data/anim/Tracks.json: /states/0/clip/tracks/8: Root/Panel has no colour component",
            }));
}

TEST(AnimatorScene, SceneDataCreatesAnimatorsThatTheRegisteredSystemAdvances) {
  // No AnimWorld exists yet to register the types, and the factory names are read right below.
  RegisterAnimTestComponents();
  const auto names = SystemFactories::Names();
  EXPECT_NE(std::find(names.begin(), names.end(), "animation"), names.end());

  AnimWorld w;
  // Nothing is added by hand here: the components, the controller name and the time mode all come
  // from the scene data.
  ASSERT_TRUE(w.engine.scenes().LoadSceneNow("Animated"));
  GameObject* face = w.engine.Find("Face");
  ASSERT_NE(face, nullptr);
  auto* a = face->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->controller, "Events");
  EXPECT_TRUE(a->unscaledTime);
  w.engine.time().timeScale = 0.0f;  // unscaled from the scene data: it runs anyway
  w.engine.RunSeconds(1.0);
  EXPECT_EQ(AnimCalls(), (Lines{"MarkInt 1", "MarkFloat 2.5", "MarkText end"}));

  // Registered methods let buttons and other animations drive it by name.
  EXPECT_TRUE(CallMethod(*a, "Play", "run"));
  EXPECT_EQ(a->stateTime(), 0.0f);

  // A disabled animator from scene data holds its parameters but does not advance.
  w.engine.time().timeScale = 1.0f;
  // Normal time was restored first, so the stillness checked here comes from the disabled flag and
  // not from a frozen game.
  auto* sleeper = w.engine.Find("Sleeper")->GetComponent<Animator>();
  ASSERT_TRUE(sleeper->isValid());
  EXPECT_FALSE(sleeper->enabled());
  sleeper->SetInteger("state", 1);
  EXPECT_EQ(sleeper->GetInteger("state"), 1);
  w.engine.RunFrames(5);
  EXPECT_EQ(sleeper->currentState(), "idle");
  EXPECT_EQ(sleeper->stateTime(), 0.0f);
  // Enabling throws away the 1 set while asleep. Had it been kept, the five frames would have led
  // from "idle" to "a", as in the transitions test.
  sleeper->SetEnabled(true);
  w.engine.RunFrames(5);
  EXPECT_EQ(sleeper->currentState(), "idle") << "enabling started over, with the defaults";
  EXPECT_GT(sleeper->stateTime(), 0.0f);
  EXPECT_TRUE(w.Lines().empty());
}

// Each case loads one bad file on two animators in a fresh world, then makes the calls a game
// would make on a working one.
TEST(AnimatorErrors, MalformedControllersLogOneLineAndLeaveTheAnimatorInert) {
  struct Case {
    const char* controller;
    const char* line;
  };
  // The line names the file and then the place inside it, counted from 0:
  // /states/1/clip/tracks/0/keys is the first track of the second state.
  const Case cases[] = {
      {"BadKeys", "ANIM: data/anim/BadKeys.json: /states/1/clip/tracks/0/keys: expected an array"},
      {"BadJson", "ANIM: data/anim/BadJson.json: malformed JSON at line 3, column 26"},
      {"NoSuchController", "ANIM: data/anim/NoSuchController.json: file not found"},
      {"../scenes/Animated",
       "ANIM: data/anim/../scenes/Animated.json: bad controller name \"../scenes/Animated\""},
      {"BadParameter",
       "ANIM: data/anim/BadParameter.json: /transitions/0/conditions/0/parameter: no parameter \"stat\""},
      {"BadState", "ANIM: data/anim/BadState.json: /transitions/0/to: no state \"hid\""},
      {"BadMode",
       "ANIM: data/anim/BadMode.json: /transitions/0/conditions/0/mode: mode \"greater\" does not suit a "
       "bool "
       "parameter"},
      {"BadEventArg",
       "ANIM: data/anim/BadEventArg.json: /states/0/clip/events/0/arg: expected a number or a string"},
      {"BadEventTime",
       "ANIM: data/anim/BadEventTime.json: /states/0/clip/events/0/t: the event comes after the clip's end "
       "(0.5 s)"},
      {"BadKeyOrder",
       "ANIM: data/anim/BadKeyOrder.json: /states/0/clip/tracks/0/keys/1: keys must be in time order"},
      {"BadProperty",
       "ANIM: data/anim/BadProperty.json: /states/0/clip/tracks/0/property: unknown property \"scale\" (one "
       "of "
       "active, alpha, color, localScale, localScale.x, localScale.y, position, position.x, position.y, "
       "rotation)"},
      {"BadDefault", "ANIM: data/anim/BadDefault.json: /defaultState: no state \"nope\""},
      {"BadLoop", "ANIM: data/anim/BadLoop.json: /states/0/clip: a looping clip needs a \"length\" above 0"},
      {"BadTransition",
       "ANIM: data/anim/BadTransition.json: /transitions/0: a transition needs \"conditions\" or an "
       "\"exitTime\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controller);
    AnimWorld w;
    Animator* a = w.MakeAnimated("Shutter", c.controller);
    Animator* b = w.MakeAnimated("Other", c.controller);
    EXPECT_FALSE(a->isValid());
    // Inert: nothing happens, nothing more is said, nothing breaks.
    a->Play("show");
    a->SetInteger("state", 1);
    a->SetBool("show", true);
    a->SetTrigger("poke");
    a->Advance(0.5f);
    w.engine.RunSeconds(0.5);
    // An animator without a valid controller answers with neutral values: an empty state name, 0
    // for parameters and 0 for time.
    EXPECT_EQ(a->currentState(), "");
    EXPECT_EQ(a->GetInteger("state"), 0);
    EXPECT_EQ(a->stateTime(), 0.0f);
    EXPECT_FALSE(b->isValid());
    EXPECT_EQ(w.Lines(), (Lines{c.line})) << "one line, even with two animators on the file";
  }
}

// Parses directly, with no world. The recorder must therefore be made by hand before the parse,
// and the stderr output is switched off and on around it.
TEST(AnimatorErrors, UnknownKeysAreReportedButTheControllerLoads) {
  const Json data = Json::parse(R"({"states": [{"name": "a", "clip": {"lenght": 1}}], "comment": "fine"})");
  EventRecorder rec;
  SetLogToStderr(false);
  auto c = ParseAnimatorController(data, "data/anim/X.json");
  SetLogToStderr(true);
  ASSERT_NE(c, nullptr);
  // Exactly one entry means that the misspelt "lenght" was reported while the top-level "comment"
  // was accepted. It also makes the index below valid.
  ASSERT_EQ(rec.OfKind("log").size(), 1u);
  EXPECT_EQ(rec.OfKind("log")[0]["msg"], "ANIM: data/anim/X.json: /states/0/clip: unknown key \"lenght\"");
}

}  // namespace
}  // namespace hs::test
