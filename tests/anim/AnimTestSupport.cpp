/*
 * Gives animation tests an engine whose log stays off stderr, and a probe component that writes
 * down the animation events it receives. AnimWorld's constructor goes through WorldConfig, which
 * registers the types and empties the recordings before the engine exists. While the engine runs,
 * events reach EventProbe through its registered methods and end in Note. The recordings are
 * process-wide statics, so making another world wipes what an earlier one heard.
 */
#include "tests/anim/AnimTestSupport.h"

#include "platform/PlatformRegistry.h"
#include "platform/anim/AnimatorController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace hs::test {

std::vector<std::string>& AnimCalls() {
  static std::vector<std::string> calls;
  return calls;
}

std::vector<float>& AnimCallTimes() {
  static std::vector<float> times;
  return times;
}

void EventProbe::Reflect(TypeBuilder<EventProbe>& t) {
  using Fn = std::function<void(EventProbe&, const Json&)>;
  t.Method("MarkInt",
           Fn([](EventProbe& p, const Json& a) { p.Note(Cat("MarkInt ", detail::ArgAs<int>(a))); }));
  t.Method("MarkFloat",
           Fn([](EventProbe& p, const Json& a) { p.Note(Cat("MarkFloat ", detail::ArgAs<float>(a))); }));
  t.Method("MarkText",
           Fn([](EventProbe& p, const Json& a) { p.Note(Cat("MarkText ", detail::ArgAs<std::string>(a))); }));
  t.Method("PlayAnimatorState",
           Fn([](EventProbe& p, const Json& a) { p.PlayAnimatorState(detail::ArgAs<std::string>(a)); }));
  // The end-of-animation calls the game's own controllers make.
  for (const char* name :
       {"AfterShow", "AfterHide", "a_Hide", "Load", "FinishLoading", "Desrtoy", "Destroy"}) {
    t.Method(name, Fn([name](EventProbe& p, const Json&) { p.Note(name); }));
  }
}

// Adds one entry to each list per call, which keeps them parallel. A probe with no Animator beside
// it records -1, a value no real state time takes.
void EventProbe::Note(const std::string& what) {
  AnimCalls().push_back(what);
  const Animator* a = GetComponent<Animator>();
  AnimCallTimes().push_back(a ? a->stateTime() : -1.0f);
}

void EventProbe::PlayAnimatorState(const std::string& state) {
  if (Animator* a = GetComponent<Animator>()) a->Play(state);
}

void RegisterAnimTestComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterAnimComponents();
  Registry().Register<EventProbe>("EventProbe");
  Registry().Register<TintProbe>("TintProbe");
}

std::string AnimFixtureData() { return std::string(HS_TEST_FIXTURES) + "/anim/data"; }

namespace {
// Called from the initializer of `engine`. The recorder is declared before that member, so it
// already listens when this runs.
EngineConfig WorldConfig(std::string dataDir, double frameSeconds) {
  RegisterAnimTestComponents();
  AnimCalls().clear();
  AnimCallTimes().clear();
  SetLogToStderr(false);
  EngineConfig c;
  c.dataDir = std::move(dataDir);
  c.virtualFrameSeconds = frameSeconds;
  c.loadSettings = false;
  return c;
}
}  // namespace

AnimWorld::AnimWorld(std::string dataDir, double frameSeconds)
    : engine(WorldConfig(std::move(dataDir), frameSeconds)) {
  engine.AddSystem(std::make_unique<AnimationSystem>());
}

AnimWorld::~AnimWorld() { SetLogToStderr(true); }

Animator* AnimWorld::MakeAnimated(const std::string& name, const std::string& controller, bool unscaled) {
  GameObject* o = engine.CreateObject(name);
  // The probe and the time mode are in place before the controller is set, so no event can come
  // too early for them.
  o->AddComponent<EventProbe>();
  auto* a = o->AddComponent<Animator>();
  a->unscaledTime = unscaled;
  a->SetController(controller);
  return a;
}

std::vector<std::string> AnimWorld::Lines() const {
  std::vector<std::string> out;
  for (const auto& e : recorder.OfKind("log")) {
    const std::string msg = e.value("msg", "");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    if (msg.rfind("ANIM: ", 0) == 0) out.push_back(msg);
  }
  return out;
}

}  // namespace hs::test
