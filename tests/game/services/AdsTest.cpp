/*
 * Runs the ad facade and its interstitial, rewarded and banner components against a simulated
 * platform, and judges them by the trace lines they leave, the alerts on screen and the analytics
 * events. A test that needs special platform answers sets them first, then loads the scene, then
 * steps frames. Start-up asks the adapters in one frame and their report arrives in the next, so a
 * show usually comes after two frames, and an advert's close takes one more. The format components
 * are reached through static references shared on the facade.
 */
#include <gmock/gmock.h>

#include "engine/storage/Application.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/LoadContext.h"
#include "engine/core/TypeInfo.h"
#include "engine/runtime/Runtime.h"
#include "game/rewards/AlertManager.h"
#include "game/services/AdViewer.h"
#include "ServicesTestSupport.h"
#include "support/LogCapture.h"

using namespace engine;
using ::testing::ElementsAre;

namespace game {
namespace {

class AdsTest : public camp::test::ServicesTest {
 protected:
  // Alerts from the whole test pile up here, so later checks expect the earlier texts too. An
  // alert without a Text below it would crash the helper, since the result is not checked.
  static std::vector<std::string> AlertTexts() {
    std::vector<std::string> out;
    for (Alert* a : World::FindObjectsOfType<Alert>()) out.push_back(a->GetComponentInChildren<Text>(true)->text);
    return out;
  }
  /// "op format" of every ads line of that op.
  int AdsOps(const std::string& op, const std::string& format) {
    int n = 0;
    for (const Json& j : Lines("ads"))
      if (j.value("op", "") == op && j.value("format", "") == format) ++n;
    return n;
  }
  // Sets a field by name through the type information, so a test can plant state that no public
  // call gives. A failed ASSERT leaves only this helper: the calling test runs on with the field
  // unset.
  static void SetRuntimeField(Object& component, const std::string& field, const Json& value) {
    const FieldInfo* f = component.GetType()->FindField(field);
    ASSERT_TRUE(f) << field;
    LoadContext ctx("test");
    f->read(&component, value, ctx);
  }
};

TEST_F(AdsTest, EachReadyAdapterLoadsEveryFormatAndANewUnitReplacesTheOldOne) {
  Platform(R"({"ads": {"adapters": [{"name": "One", "ready": true}, {"name": "Late", "ready": false},
                                    {"name": "Two", "ready": true}]}})");
  camp::test::LogCapture log;
  LoadAdsScene();
  Frames(2);  // Start asks; the report comes at the next frame
  EXPECT_TRUE(log.Contains("Adapter: One is initialized."));
  EXPECT_TRUE(log.Contains("Adapter: Late not ready."));
  // Two of the three adapters are ready, so each format is created twice. The second creation
  // replaces the first unit, which gives the single destroy, and the adapter that is not ready
  // adds nothing.
  for (const char* format : {"interstitial", "rewarded", "banner"}) {
    EXPECT_EQ(AdsOps("create", format), 2) << format;
    EXPECT_EQ(AdsOps("destroy", format), 1) << format;
  }
}

TEST_F(AdsTest, AnAdapterInAnUnknownStateIsLoggedAndTheOthersStillLoad) {
  AdManager::m_InterstitialAds.Reset();
  // No frame is stepped in this test, so the report made by hand below is the one that loads
  // adverts, and the single creation at the end comes from "Good".
  LoadAdsScene(R"("_disableAds": false)");
  camp::test::LogCapture log;
  AdapterStatus odd;
  odd.initializationState = static_cast<AdapterStatus::State>(7);
  AdapterStatus ready;
  ready.initializationState = AdapterStatus::State::Ready;
  AdManager::Instance()->OnAdaptersReported({{"Odd", odd}, {"Good", ready}});
  EXPECT_TRUE(log.Contains("Adapter: Odd reports an unknown state (7); skipped"));
  EXPECT_EQ(AdsOps("create", "interstitial"), 1);
}

TEST_F(AdsTest, ConfiguredUnitIdsAreUsedAndEmptyOnesFallBackToTestUnits) {
  LoadAdsScene(R"("m_android_InterstitialAdUnitID": "real-interstitial")");
  AdManager* ads = AdManager::Instance();
  EXPECT_EQ(ads->InterstitialAdUnitId(), "real-interstitial");
  EXPECT_EQ(ads->RewardedAdUnitId(), AdManager::kTestRewardedUnitId);
  EXPECT_EQ(ads->BannerAdUnitId(), AdManager::kTestBannerUnitId);
}

TEST_F(AdsTest, WithNoLimitAnInterstitialShowsAfterTheFirstFrameAndItsCloseResetsReloadsAndReports) {
  LoadAdsScene();
  Frames(2);  // service start, loads
  Interstitial()->ShowInterstitial();
  EXPECT_EQ(AdsOps("show", "interstitial"), 1);
  Frames(1);  // closed at the start of the frame; Update runs the closed step
  // A frame lasts 1/60 s, about 0.0167, so a value under 0.02 means that the timer was reset
  // within the last frame.
  EXPECT_LT(Interstitial()->TimeVar(), 0.02f);
  // One creation from start-up and one from the reload after the close.
  EXPECT_EQ(AdsOps("create", "interstitial"), 2);
  EXPECT_THAT(DesignEvents(), ElementsAre("RewardType : Interstitial"));
}

TEST_F(AdsTest, TheRemoteLimitHoldsInterstitialsBackOnUnscaledTime) {
  Platform(R"({"analytics": {"remote": {"ITimer": "120"}}})");
  LoadAdsScene("", R"("useRemoteTimeLimit": true)");
  Runtime::StepSeconds(5.1);  // the limit arrives and the timer restarts
  // The frame count below is worked out from a limit of 120, so the test stops here if another
  // value arrived.
  ASSERT_EQ(Interstitial()->TimeVarLimit(), 120);
  const float sinceReset = Interstitial()->TimeVar();
  Time::SetTimeScale(0);  // a paused game still counts
  // Steps to just under the limit. If the timer stood at 0.1 s, this is (119.9 - 0.1) * 60 = 7188
  // frames, and the cast cuts any fraction off, so the timer ends at about 119.9. The 12 frames
  // further down add 0.2 s and carry it past 120.
  Frames(static_cast<int>((119.9f - sinceReset) * 60));
  Interstitial()->ShowInterstitial();
  EXPECT_EQ(AdsOps("show", "interstitial"), 0) << Interstitial()->TimeVar() << " " << sinceReset;
  Frames(12);  // 120.1 s
  Interstitial()->ShowInterstitial();
  EXPECT_EQ(AdsOps("show", "interstitial"), 1);
}

TEST_F(AdsTest, OfflineOrDisabledInterstitialsShowNothing) {
  LoadAdsScene();
  Frames(2);
  Application::SetInternetReachability(NetworkReachability::NotReachable);
  Interstitial()->ShowInterstitial();
  EXPECT_EQ(AdsOps("show", "interstitial"), 0);
  // The connection comes back before adverts are disabled, so the second refusal can come only
  // from the switch.
  Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  AdManager::Instance()->_disableAds = true;
  Interstitial()->ShowInterstitial();
  EXPECT_EQ(AdsOps("show", "interstitial"), 0);
}

TEST_F(AdsTest, AWatchedRewardedAdvertPaysTheFrameAfterItClosesAndResetsTheInterstitialTimer) {
  LoadAdsScene();
  Frames(2);
  int paid = 0;
  Rewarded()->ShowRewarded("Coins", [&paid] { ++paid; });
  EXPECT_EQ(paid, 0);
  Frames(1);
  EXPECT_EQ(paid, 1);
  EXPECT_LT(Interstitial()->TimeVar(), 0.02f);
  EXPECT_EQ(AdsOps("create", "rewarded"), 2);  // the next one is loading
  EXPECT_THAT(DesignEvents(), ElementsAre("RewardType : Coins"));
  // Another frame shows that the action is used up by its payment and does not run again.
  Frames(1);
  EXPECT_EQ(paid, 1);
}

TEST_F(AdsTest, AnEarlyCloseGivesNoRewardAlertsAndKeepsTheActionForTheNextTry) {
  Platform(R"({"ads": {"rewardEarned": false}})");
  LoadAdsScene();
  Frames(2);
  int paid = 0;
  Rewarded()->ShowRewarded("Coins", [&paid] { ++paid; });
  Frames(30);
  EXPECT_EQ(paid, 0);
  // About 32 frames, or 0.53 s, have passed since the scene loaded, so a value under 0.5 shows
  // that the early close reset the timer as well.
  EXPECT_LT(Interstitial()->TimeVar(), 0.5f);
  EXPECT_THAT(AlertTexts(), ElementsAre("No Reward : Please watch full video"));
  EXPECT_TRUE(DesignEvents().empty());
  EXPECT_EQ(AdsOps("create", "rewarded"), 1);  // nothing reloaded until the next try finds none
  // With no advert ready, this try starts a load and alerts at once instead of waiting, which
  // accounts for both the second creation and the second text.
  Rewarded()->ShowRewarded("Gems", [&paid] { paid += 10; });
  EXPECT_EQ(AdsOps("create", "rewarded"), 2);
  EXPECT_THAT(AlertTexts(), ElementsAre("No Reward : Please watch full video", "AD not available, Please Try Later"));
}

TEST_F(AdsTest, ARewardFlagLeftFromAnEarlierAdvertDoesNotPayForAnUnwatchedOne) {
  Platform(R"({"ads": {"rewardEarned": false}})");
  LoadAdsScene();
  Frames(2);
  // Plants the flag as if an earlier advert had set it. The platform reports no reward for the
  // coming one, so a payment could come only from this leftover.
  SetRuntimeField(*Rewarded(), "_isRewarded", true);
  int paid = 0;
  Rewarded()->ShowRewarded("Coins", [&paid] { ++paid; });
  Frames(2);
  EXPECT_EQ(paid, 0);
}

TEST_F(AdsTest, RewardedWithoutConnectionWithoutAdvertOrWithAdsOff) {
  // No rewarded advert ever loads here, so once the connection is back the second try reaches the
  // check for a ready advert. The connection is tested before that, as the first alert shows.
  Platform(R"({"ads": {"rewardedLoads": false}})");
  LoadAdsScene();
  Frames(2);
  int paid = 0;
  Application::SetInternetReachability(NetworkReachability::NotReachable);
  Rewarded()->ShowRewarded("Coins", [&paid] { ++paid; });
  EXPECT_THAT(AlertTexts(), ElementsAre("No Internet Connection"));
  Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);

  Rewarded()->ShowRewarded("Coins", [&paid] { ++paid; });
  EXPECT_EQ(AlertTexts().size(), 2u);
  EXPECT_EQ(AlertTexts()[1], "AD not available, Please Try Later");
  EXPECT_EQ(paid, 0);

  AdManager::Instance()->_disableAds = true;  // the reward without an advert
  Rewarded()->ShowRewarded("Coins", [&paid] { ++paid; });
  EXPECT_EQ(paid, 1);
  Frames(1);
  EXPECT_THAT(DesignEvents(), ElementsAre("RewardType : Coins"));
}

TEST_F(AdsTest, DisabledAdsStartNothing) {
  LoadAdsScene(R"("_disableAds": true)");
  // Three frames cover the start and the frame in which a report would come, so an empty trace
  // means that the adapters were not even asked.
  Frames(3);
  EXPECT_TRUE(Lines("ads").empty());
}

TEST_F(AdsTest, TheViewerShowsInterstitialsAndTogglesTheBanner) {
  LoadAdsScene();
  Frames(2);
  auto* viewer = World::FindObjectOfType<AdViewer>();
  viewer->ToggleBanner(false);
  EXPECT_FALSE(Banner()->View()->isShown());
  viewer->ToggleBanner(true);
  EXPECT_TRUE(Banner()->View()->isShown());
  viewer->ShowInterstitial();
  EXPECT_EQ(AdsOps("show", "interstitial"), 1);
}

TEST_F(AdsTest, ABannerAskedForBeforeItLoadedIsShownWhenItLoads) {
  LoadAdsScene();
  Banner()->ShowBanner();  // the level start, before the network's ready report
  EXPECT_EQ(Banner()->View(), nullptr);
  Frames(2);
  // The view exists only after the load, so this must hold before the next line reads through it.
  // The early request has to be remembered until then.
  ASSERT_NE(Banner()->View(), nullptr);
  EXPECT_TRUE(Banner()->View()->isShown());
}

TEST_F(AdsTest, ASecondFacadeRemovesItselfAndTheFirstStaysRegistered) {
  LoadAdsScene();
  AdManager* first = AdManager::Instance();
  GameObject* extra = GameObject::Create("MoreAds");
  extra->AddComponent<AdManager>();
  extra->AddComponent<InterstitialAds>();
  Frames(1);
  EXPECT_EQ(AdManager::Instance(), first);
  // Comparing the owning objects shows that the extra interstitial component did not take over the
  // shared reference, which a count of facades alone would miss.
  EXPECT_EQ(&Interstitial()->gameObject(), &first->gameObject());
  EXPECT_EQ(World::FindObjectsOfType<AdManager>().size(), 1u);
}

}  // namespace
}  // namespace game
