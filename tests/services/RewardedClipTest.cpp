// The rewarded clip on the real main scene with a level loaded: the level freezes while the clip
// plays on real time, the reward arrives in order after five seconds, closing early grants
// nothing; the level controller reports level starts only from level scenes.
#include "core/GameManager.h"
#include "platform/engine/Systems.h"
#include "platform/engine/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/RewardedClipAds.h"
#include "tests/services/ServicesFixture.h"

#include <cstdlib>

namespace hs::test {
namespace {

class ClipGameRun : public ::testing::Test {
 protected:
  // Config() calls RegisterGameComponents while the engine_ member is being initialised, so the
  // game's component types are registered before the systems are created and the Preloader scene
  // is loaded.
  ClipGameRun() : engine_(Config()) {
    SystemFactories::CreateAll(engine_);
    engine_.scenes().LoadScene("Preloader", LoadSceneMode::Single);
  }
  static EngineConfig Config() {
    RegisterGameComponents();
    EngineConfig c;
    c.headless = true;
    // Set HS_CLIP_SHOT to a file name to keep a picture of the clip on screen.
    c.drawNothing = std::getenv("HS_CLIP_SHOT") == nullptr;
    return c;
  }
  std::vector<std::string> AnalyticsEvents() {
    std::vector<std::string> out;
    for (const auto& e : capture.recorder().OfKind("analytics")) out.push_back(e["event"]);
    return out;
  }
  /// Plays level 1_1 as the map would start it, then waits until a video is ready.
  void IntoLevelWithAVideoReady() {
    // Three seconds are enough for the Preloader to lead on to a living GameManager; the assertion
    // stops the helper before it is dereferenced.
    engine_.RunSeconds(3.0);
    ASSERT_TRUE(GameManager::instance);
    GameManager::instance->currentStage = 1;
    GameManager::instance->LoadLevel(1);
    // Waits at most 900 ticks (60 * 15) and stops on the first one with a video ready. The
    // instance is tested on each pass because the AdsManager may not exist yet.
    for (int i = 0; i < 60 * 15 && !(AdsManager::instance && AdsManager::instance->IsRewardedVideoReady()); ++i)
      engine_.Tick();
    ASSERT_TRUE(AdsManager::instance->IsRewardedVideoReady());
  }
  // Gives null when the engine runs another ad implementation, which the first test checks
  // explicitly.
  RewardedClipAds* Clip() { return dynamic_cast<RewardedClipAds*>(&PlatformServices::Of(engine_).ads()); }

  // Members are built in this order and destroyed in reverse, so the preferences scope and the
  // capture are in place before the engine starts and outlast it.
  ScopedPrefs prefs;
  FlowCapture capture;
  Engine engine_;
};

TEST_F(ClipGameRun, WatchingTheClipToTheEndGrantsTheStarInOrder) {
  IntoLevelWithAVideoReady();
  ASSERT_NE(Clip(), nullptr) << "the shipped settings choose the clip";
  const double levelTime = Time::time();
  AdsManager::instance->ShowRewardedVideo("star");
  engine_.RunFrames(2);
  EXPECT_NE(engine_.Find("RewardedClip"), nullptr);
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the level is frozen";
  // Two seconds here and 3.5 below make 5.5, just past the five-second reward, so this stop falls
  // in the middle of the clip.
  engine_.RunSeconds(2.0);
  EXPECT_NEAR(Time::time(), levelTime, 0.05) << "no game time passes while the clip plays";
  if (const char* shot = std::getenv("HS_CLIP_SHOT")) {
    engine_.GetSystem<RenderSystem>()->SaveScreenshot(engine_, shot);
  }
  EXPECT_TRUE(capture.recorder().OfKind("test_gift").empty());
  engine_.RunSeconds(3.5);
  // Events of three kinds are merged into one list in the order they were recorded. Unrelated
  // events are left out, so the comparison fixes only how reward, attribution, log line, gift and
  // close follow one another.
  std::vector<std::string> order;
  for (const auto& e : capture.recorder().events()) {
    const std::string kind = e["kind"];
    if (kind == "ad" && (e["event"] == "reward" || e["event"] == "gift" || e["event"] == "hidden"))
      order.push_back("ad:" + e["event"].get<std::string>());
    if (kind == "attribution" && e["role"] == "rewarded_star") order.push_back("attribution:rewarded_star");
    if (kind == "log" && e["msg"] == "FB ads event: finish_rewarded star") order.push_back("finish_rewarded");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"ad:reward", "attribution:rewarded_star", "finish_rewarded",
                                             "ad:gift", "ad:hidden"}));
  EXPECT_EQ(engine_.Find("RewardedClip"), nullptr);
  EXPECT_GT(Time::timeScale(), 0.0f) << "released after the clip";
}

TEST_F(ClipGameRun, ClosingTheClipEarlyGrantsNothing) {
  IntoLevelWithAVideoReady();
  AdsManager::instance->ShowRewardedVideo("star");
  engine_.RunSeconds(1.0);
  GameObject* clip = engine_.Find("RewardedClip");
  ASSERT_NE(clip, nullptr);
  clip->GetComponent<RewardedClipPlayer>()->Close();
  // One second has been played, and six more would carry an unclosed clip past its five seconds,
  // so a reward that was still pending would show up in the events below.
  engine_.RunSeconds(6.0);
  for (const auto& e : capture.recorder().OfKind("ad")) {
    EXPECT_NE(e["event"], "reward");
    EXPECT_NE(e["event"], "gift");
  }
  for (const auto& e : capture.recorder().OfKind("attribution")) EXPECT_NE(e["role"], "rewarded_star");
  EXPECT_GT(Time::timeScale(), 0.0f);
  EXPECT_EQ(Clip()->state(), RewardedClipAds::State::Ready) << "the next clip loads after the close";
}

TEST_F(ClipGameRun, OnlyLevelScenesReportALevelStart) {
  engine_.RunSeconds(3.0);
  EXPECT_EQ(AnalyticsEvents(), std::vector<std::string>{"login"}) << "the main menu's controller reports nothing";
  GameManager::instance->currentStage = 1;
  GameManager::instance->LoadLevel(1);
  engine_.RunSeconds(1.0);
  // Stage 1 and level 1 give the name Level_1_1_Start. The list is compared whole, so a second
  // start report, or one from the menu, would fail here.
  EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{"login", "Level_1_1_Start", "tutorial_begin"}));
}

}  // namespace
}  // namespace hs::test
