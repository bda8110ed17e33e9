#include "tests/core/CoreTestSupport.h"

#include "app/GameRegistry.h"
#include "platform/engine/Registry.h"

namespace hs::test {

void TestCarousel::Reflect(TypeBuilder<TestCarousel>& t) { t.Method("BT_Right", &TestCarousel::BT_Right); }

void TestWinMenu::Reflect(TypeBuilder<TestWinMenu>& t) {
  t.Inherit<Menu>();
  t.Method("GetOneMoreStar", &TestWinMenu::GetOneMoreStar);
}

std::string FlowFixtureData() { return std::string(HS_TEST_FIXTURES) + "/core/data"; }

EngineConfig FlowFixtureConfig() {
  // Registration happens on the first call only, however many engines one test program builds.
  // Later calls just fill in a new configuration.
  static bool registered = false;
  if (!registered) {
    registered = true;
    RegisterGameComponents();
    Registry().Register<TestCarousel>("TestCarousel");
    Registry().Register<TestWinMenu>("TestWinMenu");
  }
  EngineConfig c;
  c.dataDir = FlowFixtureData();
  c.virtualFrameSeconds = 1.0 / 60.0;
  return c;
}

std::vector<std::string> ShutterStates(const EventRecorder& recorder) {
  std::vector<std::string> out;
  for (const auto& e : recorder.OfKind("shutter")) out.push_back(e["state"].get<std::string>());
  return out;
}

std::vector<std::string> MenuEvents(const EventRecorder& recorder, std::string_view kind) {
  std::vector<std::string> out;
  for (const auto& e : recorder.OfKind(kind)) out.push_back(e["menu"].get<std::string>());
  return out;
}

}  // namespace hs::test
