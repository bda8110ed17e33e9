// What the engine owns and what goes with it: its systems (shut down and destroyed newest
// first, before the scenes), its frame clock, and the process-wide state it used, which starts
// over when the last engine goes so that the next one (the next test) needs no resets.
#include "platform/anim/Tween.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/os/Application.h"
#include "platform/os/DateTime.h"
#include "platform/os/Screen.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace hs::test {
namespace {

std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

class JournalSystem final : public EngineSystem {
 public:
  explicit JournalSystem(std::string name) : name_(std::move(name)) {}
  ~JournalSystem() override { Journal().push_back("destroy " + name_); }
  void Attached(Engine&) override { Journal().push_back("attach " + name_); }
  void Shutdown(Engine&) override { Journal().push_back("shutdown " + name_); }

 private:
  std::string name_;
};

// Notes whether a system is still reachable when its scene goes.
class SceneWitness final : public Component {
 public:
  void OnDestroy() override {
    Journal().push_back(engine().GetSystem<JournalSystem>() ? "scene goes with systems" : "scene goes alone");
  }
};

TEST(EngineEnd, SystemsShutDownThenGoNewestFirstBeforeTheScenes) {
  RegisterTestComponents();
  Journal().clear();
  {
    Engine engine(FixtureConfig());
    engine.CreateObject("O")->AddComponent<SceneWitness>();
    JournalSystem& input = engine.AddSystem(std::make_unique<JournalSystem>("input"));
    engine.AddSystem(std::make_unique<JournalSystem>("render"));
    EXPECT_EQ(engine.GetSystem<JournalSystem>(), &input) << "found in the order they were added";
    engine.Tick();
  }
  EXPECT_EQ(Journal(), (std::vector<std::string>{"attach input", "attach render", "shutdown render",
                                                 "shutdown input", "destroy render", "destroy input",
                                                 "scene goes alone"}));
}

TEST(EngineEnd, TheLastEngineToGoLeavesNothingBehind) {
  RegisterTestComponents();
  {
    ScreenMetrics phone;
    phone.width = phone.nativeWidth = 1440;
    phone.height = phone.nativeHeight = 2560;
    Screen::FakeForTesting(phone);
    Application::FakePlatformForTesting(RuntimePlatform::Android);
    DateTime::FakeNowForTesting(DateTime::FromLocal(2030, 1, 1, 12));
    Engine engine(FixtureConfig());
    Settings::Merge({{"game", {{"answer", 42}}}});
    Input::FeedTouchDown(1, {10, 10});
    Input::FeedKey("R", true);
    Input::BeginFrame();
    Input::SetClickHandler([](const std::string&) { return true; });
    GameObject* o = engine.CreateObject("Moving");
    Tween::MoveX(o, 5.0f, 10.0f);
    engine.RunFrames(30);
    {
      // An engine that goes while another lives takes nothing with it.
      EngineConfig config = FixtureConfig();
      config.loadSettings = false;
      Engine inner(config);
      inner.RunFrames(3);
    }
    EXPECT_EQ(Settings::GetNumber("game/answer"), 42.0);
    EXPECT_EQ(Screen::width(), 1440);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Tween::IsTweening(o));
  }
  EXPECT_EQ(Engine::LiveCount(), 0);
  EXPECT_TRUE(Settings::Get("game").is_null()) << "settings";
  EXPECT_EQ(Screen::width(), ScreenMetrics{}.width) << "the fake screen";
  EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer) << "the fake platform";
  EXPECT_NE(DateTime::Now().year(), 2030) << "the fake clock";
  EXPECT_EQ(Input::touchCount(), 0) << "touches";
  EXPECT_FALSE(Input::GetKey("R")) << "keys";
  bool handled = true;
  Input::Click("Canvas/Play", &handled);
  EXPECT_FALSE(handled) << "the click handler";
  EXPECT_EQ(Time::time(), 0.0) << "the fallback clock";

  // Stamps of events emitted between engines start from zero, as on a fresh start.
  EventRecorder rec;
  EventLog::Emit("probe");
  ASSERT_EQ(rec.events().size(), 1u);
  EXPECT_EQ(rec.events()[0]["frame"], 0);
  EXPECT_EQ(rec.events()[0]["t"], 0.0);
}

TEST(EngineEnd, TheFallbackGeneratorStartsOverToo) {
  std::vector<int> first, second;
  for (int i = 0; i < 5; ++i) first.push_back(Random::Range(0, 1000));
  { Engine engine(FixtureConfig()); }
  for (int i = 0; i < 5; ++i) second.push_back(Random::Range(0, 1000));
  {
    Engine engine(FixtureConfig());
  }
  std::vector<int> third;
  for (int i = 0; i < 5; ++i) third.push_back(Random::Range(0, 1000));
  EXPECT_EQ(second, third) << "every run between engines draws the same numbers";
}

TEST(EngineEnd, HandlesToAGoneEngineReadNull) {
  RegisterTestComponents();
  static Ref<Component> instance;  // as a manager's static instance
  {
    Engine engine(FixtureConfig());
    instance = engine.CreateObject("Manager")->AddComponent<SceneWitness>();
    ASSERT_TRUE(instance);
  }
  EXPECT_FALSE(instance);
  Engine next(FixtureConfig());
  next.CreateObject("Other")->AddComponent<SceneWitness>();
  EXPECT_FALSE(instance) << "a new object in the old one's slot is not it";
}

// Each engine on the real clock measures its own frames: one engine's frame does not shorten
// another's.
TEST(EngineEnd, EachEngineKeepsItsOwnFrameClock) {
  EngineConfig config = FixtureConfig();
  config.virtualFrameSeconds = 0.0;
  Engine a(config);
  a.Tick();
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  Engine b(config);
  b.Tick();
  a.Tick();
  EXPECT_GE(a.time().unscaledDeltaTime, 0.039f);
  EXPECT_FLOAT_EQ(b.time().unscaledDeltaTime, 1.0f / 60.0f) << "a first frame is a sixtieth";
}

}  // namespace
}  // namespace hs::test
