// Start-up: the resolution rule and the way from the splash scene to the main menu.
#include "core/Preloader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/os/Screen.h"
#include "platform/render/RenderSystem.h"
#include "tests/core/CoreTestSupport.h"

#include <gtest/gtest.h>

namespace hs::test {
namespace {

TEST(PreloaderResolutionTest, LargeScreensAreBroughtDownToTheirBand) {
  struct Case {
    Resolution screen, native, expected;
  };
  const Case cases[] = {
      {{2560, 1440}, {2560, 1440}, {1920, 1080}},
      {{1440, 2560}, {1440, 2560}, {1920, 3413}},  // the factor follows the native width
      {{1600, 900}, {1600, 900}, {1280, 720}},
      {{1920, 1080}, {1920, 1080}, {1920, 1080}},  // exactly 1920: factor 1
      {{1280, 720}, {1280, 720}, {1280, 720}},
      {{540, 960}, {1920, 1200}, {1920, 1200}},  // a small window on a large display: unchanged
      {{1366, 768}, {2732, 1536}, {1280, 719}},  // products are truncated
  };
  for (const auto& c : cases) {
    const Resolution got = Preloader::TargetResolution(c.screen, c.native);
    EXPECT_EQ(got, c.expected) << c.screen.width << "x" << c.screen.height << " on " << c.native.width << "x"
                               << c.native.height << ": " << got.width << "x" << got.height;
  }
}

class PreloaderTest : public ::testing::Test {
 protected:
  ScopedPrefs prefs;
  FlowCapture capture;
};

TEST_F(PreloaderTest, CreationAppliesTheResolutionToTheScreen) {
  ScreenMetrics m;
  m.width = m.nativeWidth = 2560;
  m.height = m.nativeHeight = 1440;
  Screen::FakeForTesting(m);
  Engine engine{FlowFixtureConfig()};
  ASSERT_TRUE(engine.scenes().LoadSceneNow("Preloader"));
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::height(), 1080);
  const auto requests = capture.recorder().OfKind("resolution");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["fullscreen"], true);
}

// The whole way, through the renderer's own metrics: full screen on a 2560 x 1440 display shows
// a 9:16 picture of 810 x 1440 between bars, and the band comes from the display, not from that
// picture, so the picture is drawn at three quarters of the display's pixels, not at half.
TEST_F(PreloaderTest, TheBandComesFromTheDisplayNotFromTheLetterboxedPicture) {
  struct Case {
    const char* what;
    Resolution display;
    int pictureHeight;  // of the letterboxed picture after start-up
  };
  const Case cases[] = {
      {"2560 x 1440", {2560, 1440}, 1080},
      {"1600 x 900", {1600, 900}, 720},
      {"1920 x 1080", {1920, 1080}, 1080},
      {"1280 x 720", {1280, 720}, 720},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineConfig config = FlowFixtureConfig();
    config.drawNothing = true;  // an output of exactly the display's size, which is the display
    config.windowWidth = c.display.width;
    config.windowHeight = c.display.height;
    Engine engine{config};
    RenderSystem& render = engine.AddSystem(std::make_unique<RenderSystem>(engine));
    ASSERT_EQ(Screen::height(), c.display.height) << "the picture fills the height between its bars";
    ASSERT_LT(Screen::width(), c.display.width);
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Preloader"));
    EXPECT_EQ(render.letterbox().height, c.display.height) << "the window stays as it is";
    EXPECT_EQ(render.letterbox().pictureHeight, c.pictureHeight);
    EXPECT_EQ(Screen::height(), c.pictureHeight);
  }
}

TEST_F(PreloaderTest, WithoutASplashAnimationTheGameStillReachesTheMainMenu) {
  Engine engine{FlowFixtureConfig()};
  engine.scenes().LoadScene("Preloader", LoadSceneMode::Single);
  engine.RunSeconds(1.0);
  std::vector<std::string> order;
  for (const auto& e : capture.recorder().events()) {
    const std::string kind = e["kind"];
    if (kind == "scene_loaded" || kind == "scene_unloaded")
      order.push_back(kind + " " + e["scene"].get<std::string>());
    if (kind == "menu_shown") order.push_back("menu_shown " + e["menu"].get<std::string>());
    if (kind == "shutter") order.push_back("shutter " + e["state"].get<std::string>());
  }
  // The main scene starts on its own first frame; the splash leaves once the load is seen done.
  EXPECT_EQ(order,
            (std::vector<std::string>{"scene_loaded Preloader", "scene_loaded FlowMain",
                                      "menu_shown MainMenu", "shutter opening", "scene_loaded MainMenu",
                                      "shutter open", "scene_unloaded Preloader"}));
  EXPECT_EQ(engine.scenes().GetActiveScene()->name(), "FlowMain");
}

}  // namespace
}  // namespace hs::test
