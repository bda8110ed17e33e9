// The engine calls FixedUpdate, Update and LateUpdate only on components whose type has its own:
// whatever way a type gets its calls (its own, a base's, a private override, a type the
// registry never saw), each of them must still come, in creation order across types.
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hs::test {
namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Updates of its own, all three.
class OwnCalls : public Component {
 public:
  std::string id;
  void FixedUpdate() override { Calls().push_back(id + ":Fixed"); }
  void Update() override { Calls().push_back(id + ":Update"); }
  void LateUpdate() override { Calls().push_back(id + ":Late"); }
};

// No frame call at all: only the base's empty ones.
class NoCalls : public Component {
 public:
  void Start() override { Calls().push_back("none:Start"); }
};

// Update from a base between it and Component, LateUpdate of its own.
class MiddleBase : public Component {
 public:
  std::string id;
  void Update() override { Calls().push_back(id + ":Update"); }
};
class FromMiddle final : public MiddleBase {
 public:
  void LateUpdate() override { Calls().push_back(id + ":Late"); }
};

// Overrides it keeps private: invisible from outside, so they must be called like any other.
class PrivateCalls final : public Component {
 public:
  std::string id;

 private:
  void FixedUpdate() override { Calls().push_back(id + ":Fixed"); }
  void Update() override { Calls().push_back(id + ":Update"); }
};

// Never registered: made with AddComponent<T> only.
class Unregistered final : public OwnCalls {};

TEST(FrameCallsOf, SeesWhichCallsATypeHasOfItsOwn) {
  struct Case {
    const char* type;
    unsigned char calls;
    unsigned char expected;
  };
  const Case cases[] = {
      {"its own three", FrameCallsOf<OwnCalls>(), kEveryFrameCall},
      {"none", FrameCallsOf<NoCalls>(), 0},
      {"one from a base, one its own", FrameCallsOf<FromMiddle>(), kUpdateCall | kLateUpdateCall},
      {"private ones (and the public base's LateUpdate)", FrameCallsOf<PrivateCalls>(), kFixedUpdateCall | kUpdateCall},
      {"a derived type's inherited ones", FrameCallsOf<Unregistered>(), kEveryFrameCall},
  };
  for (const Case& c : cases) EXPECT_EQ(int(c.calls), int(c.expected)) << c.type;
}

TEST(FrameCalls, EveryKindOfComponentGetsItsCallsInCreationOrder) {
  static const bool registered = [] {
    Registry().Register<OwnCalls>("FrameCallTest.OwnCalls");
    Registry().Register<NoCalls>("FrameCallTest.NoCalls");
    Registry().Register<FromMiddle>("FrameCallTest.FromMiddle");
    Registry().Register<PrivateCalls>("FrameCallTest.PrivateCalls");
    return true;
  }();
  (void)registered;
  Engine engine{FixtureConfig()};
  GameObject* o = engine.CreateObject("O");
  // Made by type name (the loader's way) and by type (code's way), mixed.
  static_cast<FromMiddle*>(o->AddComponent("FrameCallTest.FromMiddle"))->id = "mid";
  o->AddComponent("FrameCallTest.NoCalls");
  o->AddComponent<OwnCalls>()->id = "own";
  static_cast<PrivateCalls*>(o->AddComponent("FrameCallTest.PrivateCalls"))->id = "private";
  o->AddComponent<Unregistered>()->id = "unregistered";
  // A disabled one stays out until it is enabled, then takes its place by creation order.
  auto* late = engine.CreateObject("P")->AddComponent<OwnCalls>();
  late->id = "late";
  late->SetEnabled(false);

  engine.Tick();  // Start; 1/60 s holds no fixed step
  Calls().clear();
  late->SetEnabled(true);
  engine.Tick();  // one fixed step
  const std::vector<std::string> expected = {
      "own:Fixed",  "private:Fixed", "unregistered:Fixed", "late:Fixed",          // fixed step
      "mid:Update", "own:Update",    "private:Update",     "unregistered:Update", "late:Update",
      "mid:Late",   "own:Late",      "unregistered:Late",  "late:Late",
  };
  // `late` was enabled after the first frame's starts: its Start runs first this frame.
  EXPECT_EQ(Calls(), expected);
}

}  // namespace
}  // namespace hs::test
