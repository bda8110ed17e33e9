// The engine's contract: lifecycle order, activation, destruction, lookups and messages.
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/TestComponents.h"

#include <gtest/gtest.h>

#include <memory>

namespace hs::test {
namespace {

// The log outlives each engine, and an engine that ends can still add entries as its objects go.
// Clearing it in SetUp keeps those of an earlier test out of the next one.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { CallLog().clear(); }
  Engine engine{FixtureConfig()};
};

Recorder* AddRecorder(GameObject* o, const std::string& id) {
  auto* r = o->AddComponent<Recorder>();
  r->id = id;
  return r;
}

TEST_F(EngineTest, LifecycleOrderAcrossCreationFramesDeactivationAndDestruction) {
  GameObject* a = engine.CreateObject("A");
  // Awake and OnEnable run at once, on the active object; id is set after, so they log "?".
  Recorder* r = AddRecorder(a, "A");
  r->logUpdates = true;
  CallLog().clear();

  // A step acts on the state the steps before it left, so rows can't be reordered or dropped
  // alone. The log is compared whole: an extra call fails as surely as a missing one.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> expected;
  };
  // The fixed step is 0.02 s. Two frames add up to 0.033 s, which holds one step and leaves 0.013
  // s over, hence the single FixedUpdate in the second row.
  std::vector<Step> steps = {
      {"first frame: Start before the fixed step and Update",
       [&] { engine.Tick(); },
       // 1/60 s holds no 0.02 s step yet.
       {"A:Start", "A:Update", "A:LateUpdate"}},
      {"second frame: one fixed step", [&] { engine.Tick(); }, {"A:FixedUpdate", "A:Update", "A:LateUpdate"}},
      {"deactivate", [&] { a->SetActive(false); }, {"A:OnDisable"}},
      {"inactive frame", [&] { engine.Tick(); }, {}},
      {"reactivate: no second Awake or Start", [&] { a->SetActive(true); }, {"A:OnEnable"}},
      {"disable the component", [&] { r->SetEnabled(false); }, {"A:OnDisable"}},
      {"enable it", [&] { r->SetEnabled(true); }, {"A:OnEnable"}},
      {"destroy waits for the end of the frame",
       [&] {
         engine.Destroy(a);
         // The object lives on until the end of the next frame. With updates still logged, that
         // frame's own calls would mix with the two of its destruction.
         r->logUpdates = false;
       },
       {}},
      {"the frame destroys it", [&] { engine.Tick(); }, {"A:OnDisable", "A:OnDestroy"}},
  };
  for (auto& s : steps) {
    CallLog().clear();
    s.act();
    EXPECT_EQ(CallLog(), s.expected) << s.what;
  }
}

TEST_F(EngineTest, InactiveObjectAwakensOnFirstActivationOnly) {
  GameObject* parent = engine.CreateObject("Parent");
  GameObject* child = engine.CreateChild("Child", parent);
  // The child's own active flag stays on; only the parent makes it inactive in the hierarchy.
  parent->SetActive(false);
  CallLog().clear();
  Recorder* r = child->AddComponent<Recorder>();
  // Awake has not run yet, so here, unlike on an active object, it will log under this id.
  r->id = "child";
  EXPECT_TRUE(CallLog().empty()) << "no Awake on an object inactive in the hierarchy";
  parent->SetActive(true);
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"child:Awake", "child:OnEnable"}));
  EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(EngineTest, DestroyingAParentDestroysItsChildren) {
  GameObject* parent = engine.CreateObject("Parent");
  GameObject* child = engine.CreateChild("Child", parent);
  AddRecorder(child, "child");
  Ref<GameObject> childRef(child);
  engine.Destroy(parent);
  EXPECT_TRUE(childRef) << "destruction waits for the end of the frame";
  engine.Tick();
  EXPECT_FALSE(childRef);
  // Only the last entry is compared, since the frame may log other calls of the child before it
  // goes.
  EXPECT_EQ(CallLog().back(), "child:OnDestroy");
}

// A reference outlives its object: reading through it stops the program with one line instead
// of following a dangling pointer; get() and the bool test stay the way to look.
using EngineDeathTest = EngineTest;
TEST_F(EngineDeathTest, DereferencingAnEmptyOrStaleRefStopsWithOneLine) {
  // This style runs the test program anew for each death check instead of only forking it, which
  // stays sound when other threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  GameObject* o = engine.CreateObject("Gone");
  Ref<GameObject> ref(o);
  EXPECT_EQ(&*ref, o);
  EXPECT_EQ(ref->name(), "Gone");
  engine.Destroy(o);
  engine.Tick();
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_DEATH((void)ref->name(), "ENGINE: dereferenced a Ref whose object is gone or was never set");
  EXPECT_DEATH((void)(*ref).name(), "ENGINE: dereferenced a Ref whose object is gone or was never set");
  // A Ref that was never set must stop the program just as one whose object has gone.
  const Ref<GameObject> never;
  EXPECT_DEATH((void)never->name(), "ENGINE: dereferenced a Ref whose object is gone or was never set");
}

TEST_F(EngineTest, DelayedDestroyUsesScaledTime) {
  GameObject* o = engine.CreateObject("Temp");
  Ref<GameObject> ref(o);
  engine.Destroy(o, 0.5f);
  // 29 frames are 0.483 s, just short of the delay. Two more make 0.517 s, one frame past the 30
  // that equal 0.5 s, so rounding in the summed time can't decide the result.
  engine.RunFrames(29);
  EXPECT_TRUE(ref);
  engine.RunFrames(2);
  EXPECT_FALSE(ref);
}

TEST_F(EngineTest, LookupsSeeOnlyActiveObjects) {
  GameObject* a = engine.CreateObject("Alpha");
  a->SetTag("Boy");
  GameObject* b = engine.CreateChild("Beta", a);
  AddRecorder(b, "b");
  EXPECT_EQ(engine.FindWithTag("Boy"), a);
  EXPECT_EQ(engine.Find("Alpha/Beta"), b);
  // A bare name finds a child as well; the path is not required.
  EXPECT_EQ(engine.Find("Beta"), b);
  EXPECT_EQ(engine.FindObjectOfType<Recorder>(), b->GetComponent<Recorder>());
  // Beta's own flag is untouched, yet it must vanish from lookups along with its parent.
  a->SetActive(false);
  EXPECT_EQ(engine.FindWithTag("Boy"), nullptr);
  EXPECT_EQ(engine.Find("Beta"), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(EngineTest, WorldTransformFollowsParents) {
  GameObject* p = engine.CreateObject("P");
  p->SetPosition({10, 0});
  p->SetRotation(90);
  p->SetLocalScale({2, 2});
  GameObject* c = engine.CreateChild("C", p);
  // The parent's scale applies first, then its rotation, then its position: (1, 0) doubles to (2,
  // 0), turns by 90 degrees to (0, 2) and moves to (10, 2).
  c->SetLocalPosition({1, 0});
  EXPECT_NEAR(c->position().x, 10.0f, 1e-4);
  EXPECT_NEAR(c->position().y, 2.0f, 1e-4);
  // The way back undoes those steps in reverse: (0, 0) less (10, 0) is (-10, 0), turned back by 90
  // degrees it is (0, 10), and halved it is (0, 5).
  c->SetPosition({0, 0});
  EXPECT_NEAR(c->localPosition().x, 0.0f, 1e-4);
  EXPECT_NEAR(c->localPosition().y, 5.0f, 1e-4);
  // Reparenting keeps the world pose.
  c->SetParent(nullptr);
  EXPECT_NEAR(c->position().x, 0.0f, 1e-4);
  EXPECT_NEAR(c->position().y, 0.0f, 1e-4);
  EXPECT_NEAR(c->rotation(), 90.0f, 1e-4);
}

TEST_F(EngineTest, MessagesReachEveryComponentWithTheMethod) {
  GameObject* o = engine.CreateObject("O");
  Recorder* r1 = AddRecorder(o, "one");
  Recorder* r2 = AddRecorder(o, "two");
  // True means that at least one component took the message. The counts below show that it does
  // not stop at the first.
  EXPECT_TRUE(o->SendMessage("Ping"));
  EXPECT_TRUE(o->SendMessage("SetCount", 5));
  EXPECT_EQ(r1->count, 5);
  EXPECT_EQ(r2->count, 5);
  EXPECT_FALSE(o->SendMessage("NoSuchMethod"));
  o->SetActive(false);
  EXPECT_FALSE(o->SendMessage("Ping")) << "inactive objects get no messages";
}

TEST_F(EngineTest, ApplicationPauseReachesActiveComponents) {
  GameObject* o = engine.CreateObject("O");
  AddRecorder(o, "o");
  // The hook lives as long as the engine, which commits once more as it ends after this body.
  auto commits = std::make_shared<int>(0);
  engine.AddCommitHook([commits] { ++*commits; });
  CallLog().clear();
  engine.SetApplicationPaused(true);
  // Pausing while already paused is no change: it must bring neither a second Pause message nor a
  // second commit.
  engine.SetApplicationPaused(true);
  engine.SetApplicationPaused(false);
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"o:Pause", "o:Resume"}));
  EXPECT_EQ(*commits, 1) << "pausing commits the store once";
  engine.Tick();
  EXPECT_EQ(*commits, 2) << "every frame ends with a commit";
}

// Classes of their own for the lists by type: a base with two kinds, and an interface that is
// not a component at all.
struct Shape : Component {
  std::string id;
};
struct Round : Shape {};
struct Square : Shape {};
struct Touchable {
  virtual ~Touchable() = default;
};
struct Button : Component, Touchable {
  std::string id;
};

// Joins the ids in list order, so one string compares both the members and their order. The two
// casts are needed because Shape and Button each have an id of their own and share no base that
// has one.
template <typename T, typename List>
std::string IdsOf(const List& list) {
  std::string out;
  for (Component* c : list) {
    if (auto* s = dynamic_cast<Shape*>(c)) out += s->id;
    if (auto* b = dynamic_cast<Button*>(c)) out += b->id;
  }
  return out;
}

template <typename T>
T* Add(GameObject* o, const std::string& id) {
  T* c = o->AddComponent<T>();
  c->id = id;
  return c;
}

TEST_F(EngineTest, ListsByTypeHoldEachClassesActiveMembersInCreationOrder) {
  GameObject* o = engine.CreateObject("O");
  Add<Round>(o, "r1");
  Add<Square>(o, "s1");
  // The lists are made when first asked for and kept from then on, as components come and go.
  EXPECT_EQ(IdsOf<Shape>(engine.ActiveComponents<Shape>()), "r1s1");
  EXPECT_EQ(IdsOf<Round>(engine.ActiveComponents<Round>()), "r1");
  EXPECT_EQ(IdsOf<Square>(engine.ActiveComponents<Square>()), "s1");
  // Asked for while no Button exists, so the list starts empty and must still take in b1 when it
  // is made later.
  EXPECT_EQ(IdsOf<Touchable>(engine.ActiveComponents<Touchable>()), "");
  Add<Shape>(o, "p1");
  Round* r2 = Add<Round>(o, "r2");
  Add<Button>(o, "b1");
  Square* s2 = Add<Square>(o, "s2");
  GameObject* other = engine.CreateObject("Other");
  Add<Round>(other, "r3");
  // The ids expected in each list. The first four hold active components only; liveShapes also
  // keeps the disabled and inactive ones until they are destroyed.
  struct Expect {
    const char* shapes;
    const char* rounds;
    const char* squares;
    const char* touchables;
    const char* liveShapes;
  };
  auto check = [&](const Expect& e, const char* when) {
    EXPECT_EQ(IdsOf<Shape>(engine.ActiveComponents<Shape>()), e.shapes) << when;
    EXPECT_EQ(IdsOf<Round>(engine.ActiveComponents<Round>()), e.rounds) << when;
    EXPECT_EQ(IdsOf<Square>(engine.ActiveComponents<Square>()), e.squares) << when;
    EXPECT_EQ(IdsOf<Touchable>(engine.ActiveComponents<Touchable>()), e.touchables) << when;
    EXPECT_EQ(IdsOf<Shape>(engine.LiveComponents<Shape>()), e.liveShapes) << when;
  };
  check({"r1s1p1r2s2r3", "r1r2r3", "s1s2", "b1", "r1s1p1r2s2r3"}, "all made");
  r2->SetEnabled(false);
  check({"r1s1p1s2r3", "r1r3", "s1s2", "b1", "r1s1p1r2s2r3"}, "r2 disabled");
  other->SetActive(false);
  check({"r1s1p1s2", "r1", "s1s2", "b1", "r1s1p1r2s2r3"}, "Other deactivated");
  // r2 must return to its old place between p1 and s2, which stayed active. Appending it on
  // enabling would give r1s1p1s2r2r3.
  r2->SetEnabled(true);
  other->SetActive(true);
  check({"r1s1p1r2s2r3", "r1r2r3", "s1s2", "b1", "r1s1p1r2s2r3"}, "both back, in creation order");
  // Destroying s2 removes one component and leaves its object O with the others. It waits for the
  // end of a frame, so the Tick must come before the check; DestroyImmediate does not wait.
  engine.Destroy(s2);
  engine.DestroyImmediate(other);
  engine.Tick();
  check({"r1s1p1r2", "r1r2", "s1", "b1", "r1s1p1r2"}, "s2 and Other destroyed");
}

TEST_F(EngineTest, SameSeedGivesTheSameDraws) {
  // A second live engine shows that each has its own generator. The draws below alternate between
  // the two, so a shared one would hand them successive numbers instead of equal ones.
  Engine other(FixtureConfig());
  engine.random().Seed(42);
  other.random().Seed(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(engine.random().NextU32(), other.random().NextU32());
  for (int i = 0; i < 1000; ++i) {
    // The integer range leaves out its upper end, so only 3 to 6 may come, while the float check
    // below allows the upper end itself.
    const int v = engine.random().Range(3, 7);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7);
    const float f = engine.random().Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
}

}  // namespace
}  // namespace hs::test
