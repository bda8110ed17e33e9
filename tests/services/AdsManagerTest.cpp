// The advertising manager against the scriptable ad library: the transition relay, the wait for
// the remote flag, rewards and their order, freezing the game around a video, reloading.
#include "platform/engine/Freeze.h"
#include "platform/engine/Time.h"
#include "tests/services/ServicesFixture.h"

#include <algorithm>

namespace hs::test {
namespace {

// A state and the name of the one list that must fire for it.
struct RelayCase {
  StateAfterAd state;
  const char* expected;
};
void PrintTo(const RelayCase& c, std::ostream* os) { *os << StateAfterAdName(c.state); }

// The fixture is not parameterised itself, so the parameter interface is mixed in beside it.
class TransitionRelayTest : public ServicesFixture, public ::testing::WithParamInterface<RelayCase> {};

TEST_P(TransitionRelayTest, ShowsAndHidesTheCurtainThenFiresOnlyItsOwnList) {
  AdsManager& m = MakeAds();
  std::vector<std::string> calls;
  m.showHalfShutter.AddListener([&] { calls.push_back("show"); });
  m.hideHalfShutter.AddListener([&] { calls.push_back("hide"); });
  m.next.AddListener([&] { calls.push_back("next"); });
  m.restart.AddListener([&] { calls.push_back("restart"); });
  m.exit.AddListener([&] { calls.push_back("exit"); });
  m.ShowInterstitial(GetParam().state);
  // Comparing the whole list checks order and absence together: Restart must give show, hide,
  // restart and nothing from next or exit. No frame runs after the call, so the relay has to
  // finish inside it.
  EXPECT_EQ(calls, (std::vector<std::string>{"show", "hide", GetParam().expected}));
  EXPECT_EQ(m.state, GetParam().state);
  const auto lines = capture.Lines("Did state: ");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::string("Did state: ") + StateAfterAdName(GetParam().state));
  // The same transition must also reach the recorder, once and under the same state name as the
  // log line.
  const auto events = capture.recorder().OfKind("interstitial");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["state"], StateAfterAdName(GetParam().state));
}

INSTANTIATE_TEST_SUITE_P(EveryState, TransitionRelayTest,
                         ::testing::Values(RelayCase{StateAfterAd::Next, "next"},
                                           RelayCase{StateAfterAd::Restart, "restart"},
                                           RelayCase{StateAfterAd::Exit, "exit"}));

using AdsManagerTest = ServicesFixture;

TEST_F(AdsManagerTest, WithTheRemoteFlagFalseTheLibraryStartsAtTheEleventhCheck) {
  AdsManager& m = MakeAds(/*getRemoteConfig=*/true);
  // After 10.5 seconds the count stands at 11 and nothing has started; one second later the
  // library is running and tick has jumped to 100.
  engine_.RunSeconds(10.5);
  EXPECT_EQ(ads->initializeCalls, 0);
  EXPECT_EQ(m.tick, 11);
  engine_.RunSeconds(1.0);
  EXPECT_EQ(ads->initializeCalls, 1);
  EXPECT_EQ(m.tick, 100);
  engine_.RunSeconds(3.0);
  EXPECT_EQ(ads->initializeCalls, 1) << "started once";
}

TEST_F(AdsManagerTest, TheRemoteFlagTrueStartsTheLibraryAtTheNextCheck) {
  AdsManager& m = MakeAds(/*getRemoteConfig=*/true);
  engine_.RunSeconds(2.5);
  EXPECT_EQ(ads->initializeCalls, 0);
  // Set by hand in place of a fetched value. The start must follow within a second, at 3.5 seconds
  // in all, long before the count could run out.
  m.isAdsAllowed = true;
  engine_.RunSeconds(1.0);
  EXPECT_EQ(ads->initializeCalls, 1);
  EXPECT_EQ(m.tick, 100);
}

TEST_F(AdsManagerTest, WithoutRemoteConfigurationAndAdsDisabledTheLibraryNeverStarts) {
  MakeAds(/*getRemoteConfig=*/false, /*adsEnable=*/false);
  // Thirteen seconds pass the point where the waiting variant has given up and started, so a late
  // start would be caught here.
  engine_.RunSeconds(13.0);
  EXPECT_EQ(ads->initializeCalls, 0);
}

TEST_F(AdsManagerTest, ReadyLibraryLogsAlwaysSubscribesAndLoads) {
  AdsManager& m = MakeAds();
  m.isVerbose = false;
  // Set before the library becomes ready, because readiness itself triggers the first load and
  // that load must carry this id.
  m.RewardedAdUnitId = "unit-1";
  StartReadyLibrary();
  EXPECT_TRUE(m.isAdsInited);
  EXPECT_TRUE(ads->listening());
  EXPECT_EQ(ads->loads, std::vector<std::string>{"unit-1"});
  const auto lines = capture.Lines("Ads library initialised");
  EXPECT_EQ(lines.size(), 1u) << "written whatever isVerbose says";
  EXPECT_TRUE(capture.Lines("Rewarded ad loaded").empty()) << "quiet while not verbose";
}

TEST_F(AdsManagerTest, AStarRewardTracksAttributionThenLogsThenGrants) {
  AdsManager& m = MakeAds();
  StartReadyLibrary();
  m.ShowRewardedVideo("star");
  ASSERT_EQ(ads->shows.size(), 1u);
  // A fully watched video reports displayed, reward, hidden, in that order.
  ads->FireDisplayed();
  ads->FireReward();
  ads->FireHidden();
  std::vector<std::string> order;
  // The recorder keeps different kinds of event in one sequence, so picking out these three kinds
  // preserves their order relative to each other.
  for (const auto& e : capture.recorder().events()) {
    const std::string kind = e["kind"];
    if (kind == "attribution") order.push_back("attribution:" + e["role"].get<std::string>());
    if (kind == "log" && e["msg"] == "FB ads event: finish_rewarded star") order.push_back("finish_rewarded");
    if (kind == "test_gift") order.push_back("gift:" + e["gift"].get<std::string>());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"attribution:rewarded_star", "finish_rewarded", "gift:star"}));
  const auto tokens = capture.recorder().OfKind("attribution");
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0]["token"], attribution->tokens().rewardedStar);
  EXPECT_EQ(capture.Lines("FB ads event: start_rewarded star").size(), 1u);
  EXPECT_EQ(ads->loads.size(), 2u) << "the next video is asked for once this one is hidden";
}

TEST_F(AdsManagerTest, AnUnmatchedGiftNameGrantsTheFirstEntry) {
  AdsManager& m = MakeAds();
  StartReadyLibrary();
  // No entry has this name, so the first one, star, is granted and also supplies the attribution.
  m.ShowRewardedVideo("hint-of-the-day");
  ads->FireDisplayed();
  ads->FireReward();
  EXPECT_EQ(granted, std::vector<std::string>{"star"});
  EXPECT_TRUE(capture.recorder().OfKind("attribution").size() == 1u) << "the entry's own name decides the token";
}

TEST_F(AdsManagerTest, NoVideoLoadedMeansTheRequestDoesNothing) {
  AdsManager& m = MakeAds();
  // The steps of a normal start are done by hand here, since StartReadyLibrary would leave a video
  // loaded and the request would succeed.
  engine_.RunFrames(2);
  ads->FireInitialized();  // ready, but nothing loaded yet
  m.ShowRewardedVideo("skip");
  EXPECT_TRUE(ads->shows.empty());
  EXPECT_TRUE(granted.empty());
}

TEST_F(AdsManagerTest, TheGameIsFrozenWhileAVideoShowsAndAFailedDisplayReleasesIt) {
  AdsManager& m = MakeAds();
  StartReadyLibrary();
  // Remembered rather than assumed to be 1, so the later check means that the earlier speed came
  // back.
  const float normal = Time::timeScale();
  m.ShowRewardedVideo("skip");
  ads->FireDisplayed();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  ads->FireDisplayFailed(-23);
  EXPECT_EQ(Time::timeScale(), normal);
  EXPECT_TRUE(granted.empty());
  EXPECT_EQ(capture.Lines("Rewarded ad failed to display with error code: -23").size(), 1u);
  // One load came from the start and one from the failure. No time runs in between, unlike a
  // failed load, which waits three seconds.
  EXPECT_EQ(ads->loads.size(), 2u) << "a new video is asked for at once";
}

TEST_F(AdsManagerTest, AVideoEndingUnderAnotherFreezeLeavesTheGameFrozen) {
  // The player minimised the game while the video played: the video's end must not start the
  // level behind the player's back; the game runs again only when the window is back.
  AdsManager& m = MakeAds();
  StartReadyLibrary();
  const float normal = Time::timeScale();
  m.ShowRewardedVideo("star");
  ads->FireDisplayed();
  // Two freezes now overlap. Hiding the video ends only its own, so the time scale stays 0 until
  // the focus hold is released as well.
  engine_.freeze().Hold(FreezeReason::FocusLost);
  ads->FireHidden();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  engine_.freeze().Release(FreezeReason::FocusLost);
  EXPECT_EQ(Time::timeScale(), normal);
}

TEST_F(AdsManagerTest, ClosingBeforeTheRewardGrantsNothingAndReleasesTheGame) {
  AdsManager& m = MakeAds();
  StartReadyLibrary();
  m.ShowRewardedVideo("star");
  ads->FireDisplayed();
  // Hidden arrives with no reward event before it. The grant hangs on the reward event alone,
  // while hiding is enough to let the game run again.
  ads->FireHidden();
  EXPECT_TRUE(granted.empty());
  EXPECT_GT(Time::timeScale(), 0.0f);
}

TEST_F(AdsManagerTest, AFailedLoadIsRetriedThreeSecondsLaterAndAgain) {
  MakeAds();
  StartReadyLibrary();
  // Drops the load made at the start, so the counts below are retries only.
  ads->loads.clear();
  ads->FireLoadFailed(204);
  // 2.9 seconds and then 0.2 more bracket the three-second delay from both sides.
  engine_.RunSeconds(2.9);
  EXPECT_TRUE(ads->loads.empty());
  engine_.RunSeconds(0.2);
  EXPECT_EQ(ads->loads.size(), 1u);
  // The second failure must be retried after the same delay, which shows that retrying neither
  // stops after one attempt nor slows down.
  ads->FireLoadFailed(204);
  engine_.RunSeconds(3.1);
  EXPECT_EQ(ads->loads.size(), 2u);
  EXPECT_EQ(capture.Lines("Rewarded ad failed to load with error code: 204").size(), 2u);
}

TEST_F(AdsManagerTest, TheStaticGiftComesTwoPhysicsStepsLaterWithoutAttribution) {
  AdsManager& m = MakeAds();
  // The gift is taken from this field, and the library is never started here: this path needs no
  // video.
  m.currentGift = "skip";
  m.GetStaticGift();
  // Nothing may be granted inside the call itself; the 0.1 seconds that follow leave room for the
  // two steps.
  EXPECT_TRUE(granted.empty());
  engine_.RunSeconds(0.1);
  EXPECT_EQ(granted, std::vector<std::string>{"skip"});
  EXPECT_TRUE(capture.recorder().OfKind("attribution").empty());
  EXPECT_EQ(capture.Lines("FB ads event: finish_rewarded skip").size(), 1u);
}

TEST_F(AdsManagerTest, TheTestScreenOpensOnlyOnceTheLibraryIsReady) {
  AdsManager& m = MakeAds();
  // Asked too early, the request is dropped rather than kept for later: after the second call the
  // count is 1, not 2.
  m.ShowTestAds();
  EXPECT_EQ(ads->debuggerShown, 0);
  StartReadyLibrary();
  m.ShowTestAds();
  EXPECT_EQ(ads->debuggerShown, 1);
}

}  // namespace
}  // namespace hs::test
