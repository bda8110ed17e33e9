/*
 * Starts the game's main scene headless and lets tests act on it as a player would. Clicks go
 * through the interface system by object path, and drags enter the input layer with one engine
 * frame for each finger position. Start creates the engine that the clicks, drags and object
 * lookups share, so it has to run before them. Event searches return positions in the captured
 * log, which lets a test check the order of what happened.
 */
#include "tests/menus/MapTestSupport.h"

#include "app/GameRegistry.h"
#include "core/Progress.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Systems.h"
#include "platform/input/Input.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/UiSystem.h"

#include "platform/engine/DataPaths.h"

#include <cmath>

namespace hs::test {

MapFixture::MapFixture() = default;

MapFixture::~MapFixture() = default;

void MapFixture::Start(const std::function<void()>& prepare) {
  RegisterGameComponents();
  EngineConfig c;
  c.headless = true;
  c.drawNothing = true;
  c.windowWidth = screenWidth;
  c.windowHeight = screenHeight;
  // With another data folder the generated data still comes from the game's own folder, so a test
  // folder need not hold it.
  if (!dataDir.empty()) {
    c.dataDir = dataDir;
    c.generatedDataDir = GameDataPaths().generated;
  }
  engine_ = std::make_unique<Engine>(c);
  SystemFactories::CreateAll(*engine_);
  Progress::Init();
  // A returning player: a first run's consent dialog would cover the main menu (it has tests of
  // its own).
  Prefs::SetInt("gdpr", 1);
  // The test's save changes come before the scene loads, so that the main scene starts with them
  // in place.
  if (prepare) prepare();
  engine_->scenes().LoadScene("Main", LoadSceneMode::Single);
  // The main menu is up and its curtain open.
  Run(1.0);
}

void MapFixture::WinFirstLevel(std::vector<int> stars) { Progress::SaveLevel(1, 1, true, stars, 0, 0); }

void MapFixture::GoToMap() {
  // A failed ASSERT leaves only this helper, and the calling test runs on.
  ASSERT_TRUE(Click("Canvas/MainMenu/Play"));
  Run(1.5);
  ASSERT_TRUE(menus().stageMenu->onScene);
  ASSERT_EQ(menus().shutter->state(), Shutter::State::Open);
}

SwipeMenu& MapFixture::mapCarousel() { return *menus().stageMenu->GetComponent<SwipeMenu>(); }

GameObject& MapFixture::Object(const std::string& path) {
  // Hidden menus count too: from the canvas down, inactive objects included.
  GameObject* o = nullptr;
  // Only the first slash splits the path: "Canvas/StageMenu/Row" looks up "Canvas" in the engine,
  // then "StageMenu/Row" below it.
  const size_t slash = path.find('/');
  if (GameObject* root = engine_->Find(path.substr(0, slash)))
    o = slash == std::string::npos ? root : root->Find(path.substr(slash + 1));
  EXPECT_NE(o, nullptr) << path;
  return *o;
}

LevelButton& MapFixture::MapButton(int world, int level) {
  const std::string path = "Canvas/StageMenu/Row/World" + std::to_string(world) + "/Levels/Level" + std::to_string(level);
  return *Object(path).GetComponent<LevelButton>();
}

bool MapFixture::Click(const std::string& path) {
  auto* ui = engine_->GetSystem<UiSystem>();
  return ui && ui->ClickObject(path);
}

void MapFixture::Drag(Vec2 from, Vec2 to, double seconds, bool lift) {
  // Each drag is a new touch with its own number, which Lift uses again.
  ++finger_;
  Input::FeedTouchDown(finger_, from);
  engine_->Tick();
  const double frame = 1.0 / 60.0;
  // At 60 frames a second, 0.5 seconds gives 30 moves; a duration of 0 still gives one, straight
  // to the end point.
  const int steps = std::max(1, static_cast<int>(std::lround(seconds / frame)));
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    fingerAt_ = from + (to - from) * t;
    Input::FeedTouchMove(finger_, fingerAt_);
    engine_->Tick();
  }
  if (lift) Lift();
}

void MapFixture::Lift() {
  Input::FeedTouchUp(finger_, fingerAt_);
  engine_->Tick();
}

long MapFixture::Index(const std::string& kind, const std::string& field, const std::string& value, long after) {
  const auto& events = capture.recorder().events();
  for (size_t i = static_cast<size_t>(std::max(0L, after)); i < events.size(); ++i) {
    if (events[i]["kind"] != kind) continue;
    if (field.empty()) return static_cast<long>(i);
    const auto& f = events[i].value(field, nlohmann::json());
    // Values that are not strings are compared by their JSON text, so plate 1 matches "1"; a
    // missing field reads as null and does not match.
    if ((f.is_string() && f.get<std::string>() == value) || (!f.is_string() && !f.is_null() && f.dump() == value))
      return static_cast<long>(i);
  }
  return -1;
}

long MapFixture::Count(const std::string& kind) {
  long n = 0;
  for (const auto& e : capture.recorder().events()) n += e["kind"] == kind ? 1 : 0;
  return n;
}

float MapFixture::RowX() { return Object("Canvas/StageMenu/Row").localPosition().x; }

}  // namespace hs::test
