// Routines and delayed calls: scaled against real time, freezing, stopping, nesting.
#include "platform/engine/Engine.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/TestComponents.h"

#include <gtest/gtest.h>

#include <memory>

namespace hs::test {
namespace {

// Runs coroutines and delayed calls on a component through counted engine frames of 1/60 s and
// checks how far each had come. The routines in Waiter add words to marks, or raise a counter, as
// they pass their waits, so the content and order of marks show what ran and when. The fixture
// gives each test a new engine with one Waiter on an object of its own; a test starts a routine,
// advances with RunFrames or Tick and compares. Frame counts sit just beside a wait's length, so
// changing the frame rate or a wait means working them out again.
class Waiter : public Component {
 public:
  std::vector<std::string> marks;
  int fixedSteps = 0;

  Routine Scaled(double s) {
    co_await WaitForSeconds(s);
    marks.push_back("scaled");
  }
  Routine Real(double s) {
    co_await WaitForSecondsRealtime(s);
    marks.push_back("real");
  }
  Routine Ticker() {
    for (;;) {
      co_await NextFrame();
      marks.push_back("tick");
    }
  }
  /// Counts frames into a counter that outlives the component.
  Routine Counter(std::shared_ptr<int> frames) {
    // The loop has no exit, so the count stops only when the routine is stopped from outside. The
    // coroutine frame keeps its own copy of the pointer, which lets a test see from use_count
    // whether that frame was freed.
    for (;;) {
      co_await NextFrame();
      ++*frames;
    }
  }
  Routine Child() {
    marks.push_back("child-start");
    co_await NextFrame();
    marks.push_back("child-end");
  }
  Routine Parent() {
    marks.push_back("parent-start");
    // Child runs up to its first wait inside Parent's own start, and Parent goes on in the same
    // frame in which Child ends.
    co_await Child();
    marks.push_back("parent-end");
  }
  Routine Fixed() {
    // Ends after three steps, so further physics steps leave fixedSteps at 3.
    for (int i = 0; i < 3; ++i) {
      co_await WaitForFixedUpdate();
      ++fixedSteps;
    }
  }
  Routine Until(const bool* flag) {
    // Captures the pointer, not the value, so a later change of the flag is seen; the flag must
    // outlive the wait.
    co_await WaitUntil([flag] { return *flag; });
    marks.push_back("until");
  }
  Routine UntilShared(std::shared_ptr<bool> flag) {
    // A condition that owns something: the awaiter must neither leak nor free it twice. (The
    // lambdas are named locals: GCC 12 destroys temporaries of a co_await expression twice.)
    auto set = [flag] { return *flag; };
    co_await WaitUntil(set);
    marks.push_back("shared");
    auto unset = [flag] { return !*flag; };
    co_await WaitWhile(unset);
    marks.push_back("while");
  }
  // Two waits built before either is awaited: each keeps its own condition.
  Routine TwoWaitsBuiltFirst(const bool* a, const bool* b) {
    WaitUntil untilA([a] { return *a; });
    WaitWhile whileNotB([b] { return !*b; });
    // Awaited in the reverse of the order they were built. If this wait used untilA's condition,
    // it would end at once while a is false and mark "b" too early.
    co_await whileNotB;
    marks.push_back("b");
    co_await untilA;
    marks.push_back("a");
  }
  Routine StopsItself() {
    marks.push_back("before");
    StopAllCoroutines();
    // Stopping does not cut the routine off in mid-run: it carries on to this wait and is not
    // resumed from it.
    co_await NextFrame();
    marks.push_back("after");  // never reached
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture is built anew for each test while the static flag lasts for the whole run, so
    // Waiter is registered once.
    static bool registered = false;
    if (!registered) {
      Registry().Register<Waiter>("Waiter");
      registered = true;
    }
    waiter = engine.CreateObject("W")->AddComponent<Waiter>();
  }
  Engine engine{FixtureConfig()};
  Waiter* waiter = nullptr;
};

TEST_F(RoutineTest, ScaledWaitsFreezeWithTheTimeScaleRealWaitsDoNot) {
  waiter->StartCoroutine(waiter->Scaled(0.5));
  waiter->StartCoroutine(waiter->Real(0.5));
  Time::SetTimeScale(0.0f);
  engine.RunFrames(60);  // one second of real time
  EXPECT_EQ(waiter->marks, std::vector<std::string>{"real"});
  Time::SetTimeScale(1.0f);
  // 29 frames are 0.483 s and the two after them bring 0.517 s, which puts the end of the 0.5 s
  // wait between the two checks. The frozen second must add nothing to it.
  engine.RunFrames(29);
  EXPECT_EQ(waiter->marks.size(), 1u) << "29 frames are less than 0.5 s";
  engine.RunFrames(2);
  EXPECT_EQ(waiter->marks, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, WaitsOfHalfAScaleTakeTwiceAsLong) {
  Time::SetTimeScale(0.5f);
  waiter->StartCoroutine(waiter->Scaled(0.5));
  // 0.5 s at half scale takes 1 s of real time, or 60 frames: 59 are too few and 61 are enough.
  engine.RunFrames(59);
  EXPECT_TRUE(waiter->marks.empty());
  engine.RunFrames(2);
  EXPECT_EQ(waiter->marks, std::vector<std::string>{"scaled"});
}

TEST_F(RoutineTest, DeactivationStopsRoutinesAndReactivationDoesNotResumeThem) {
  waiter->StartCoroutine(waiter->Ticker());
  engine.RunFrames(3);
  EXPECT_EQ(waiter->marks.size(), 3u);
  waiter->go().SetActive(false);
  engine.RunFrames(3);
  waiter->go().SetActive(true);
  engine.RunFrames(3);
  // Still the three ticks from before the deactivation: neither the inactive frames nor those
  // after reactivation added one.
  EXPECT_EQ(waiter->marks.size(), 3u);
  // StartCoroutine returns a nonzero value for a routine that started and 0 for one that was
  // refused.
  EXPECT_EQ(waiter->StartCoroutine(waiter->Ticker()) != 0, true);
  waiter->go().SetActive(false);
  EXPECT_EQ(waiter->StartCoroutine(waiter->Ticker()), 0u) << "no routine starts on an inactive object";
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
  auto frames = std::make_shared<int>(0);
  waiter->StartCoroutine(waiter->Counter(frames));
  engine.RunFrames(2);
  EXPECT_EQ(*frames, 2);
  engine.Destroy(&waiter->go());
  engine.RunFrames(1);  // the object goes at the end of this frame
  // Read after the frame of the destruction, since the routine may still run once in that frame
  // before the object goes.
  const int atDestruction = *frames;
  engine.RunFrames(3);
  EXPECT_EQ(*frames, atDestruction) << "a routine of a destroyed component resumed";
  EXPECT_EQ(frames.use_count(), 1) << "the routine's frame (holding the other reference) was not freed";
}

TEST_F(RoutineTest, NestedRoutineResumesItsCaller) {
  waiter->StartCoroutine(waiter->Parent());
  EXPECT_EQ(waiter->marks, (std::vector<std::string>{"parent-start", "child-start"}));
  engine.Tick();
  EXPECT_EQ(waiter->marks, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
}

TEST_F(RoutineTest, FixedStepWaitsFollowPhysicsStepsNotFrames) {
  waiter->StartCoroutine(waiter->Fixed());
  engine.RunFrames(3);  // 0.05 s: two 0.02 s steps
  EXPECT_EQ(waiter->fixedSteps, 2);
  // Six frames make 0.1 s, or five steps in all, but the routine ends at its third.
  engine.RunFrames(3);
  EXPECT_EQ(waiter->fixedSteps, 3);
}

TEST_F(RoutineTest, ConditionWaitAndSelfStop) {
  bool flag = false;
  waiter->StartCoroutine(waiter->Until(&flag));
  engine.RunFrames(5);
  EXPECT_TRUE(waiter->marks.empty());
  flag = true;
  engine.Tick();
  EXPECT_EQ(waiter->marks, std::vector<std::string>{"until"});
  auto shared = std::make_shared<bool>(false);
  waiter->marks.clear();
  waiter->StartCoroutine(waiter->UntilShared(shared));
  engine.RunFrames(3);
  EXPECT_TRUE(waiter->marks.empty());
  *shared = true;
  // One change of the flag meets both conditions, so the WaitUntil and the WaitWhile after it both
  // end within these frames.
  engine.RunFrames(2);
  EXPECT_EQ(waiter->marks, (std::vector<std::string>{"shared", "while"}));
  waiter->marks.clear();
  bool a = false;
  bool b = false;
  waiter->StartCoroutine(waiter->TwoWaitsBuiltFirst(&a, &b));
  engine.RunFrames(3);
  EXPECT_TRUE(waiter->marks.empty());
  b = true;
  // Only b has changed, so the routine must now be held by untilA, although that wait was built
  // first.
  engine.RunFrames(3);
  EXPECT_EQ(waiter->marks, std::vector<std::string>{"b"}) << "the first wait kept its own condition";
  a = true;
  engine.Tick();
  EXPECT_EQ(waiter->marks, (std::vector<std::string>{"b", "a"}));
  waiter->marks.clear();
  waiter->StartCoroutine(waiter->StopsItself());
  engine.RunFrames(3);
  EXPECT_EQ(waiter->marks, std::vector<std::string>{"before"});
}

TEST_F(RoutineTest, DelayedCallsRunInScaledTimeAndCanBeCancelled) {
  int fired = 0;
  waiter->Invoke([&] { ++fired; }, 0.25f, "count");
  EXPECT_TRUE(waiter->IsInvoking("count"));
  Time::SetTimeScale(0.0f);
  engine.RunFrames(60);
  EXPECT_EQ(fired, 0);
  Time::SetTimeScale(1.0f);
  // 0.25 s is 15 frames, so 16 leave one to spare. Had the frozen 60 frames counted, the call
  // would have fired before this.
  engine.RunFrames(16);
  EXPECT_EQ(fired, 1);
  waiter->Invoke([&] { ++fired; }, 0.1f, "again");
  waiter->CancelInvoke("again");
  // The cancelled call was due after 6 frames, so 20 would have shown it.
  engine.RunFrames(20);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(waiter->IsInvoking("again"));
}

TEST_F(RoutineTest, InvokeByMethodName) {
  auto* r = waiter->go().AddComponent<Recorder>();
  // Names the method as a string instead of passing a callable; 0.05 s is 3 frames, and the fourth
  // is a margin.
  r->Invoke("Ping", 0.05f);
  engine.RunFrames(4);
  EXPECT_EQ(r->count, 1);
}

}  // namespace
}  // namespace hs::test
