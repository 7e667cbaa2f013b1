#include <gmock/gmock.h>

#include "PlatformTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Advertising.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/Social.h"
#include "engine/platform/StoreReview.h"

using namespace engine;
using ::testing::ElementsAreArray;

namespace {

class Listener final : public Behaviour, public ITrackingAuthorizationListener {
 public:
  // Empty because only the traced answer matters here; the request just needs a live listener.
  void OnTrackingAuthorization(TrackingStatus) override {}
};

class PlatformTraceTest : public camp::test::PlatformTest {};

TEST_F(PlatformTraceTest, EveryStandInCallAndAnswerIsTraced) {
  Advertising::Initialize(nullptr);
  InterstitialAd interstitial("i");
  RewardedAd rewarded("r");
  BannerView banner("b", AdSize::Banner, AdPosition::Bottom);
  interstitial.Load();
  rewarded.Load();
  banner.Load();
  // This frame answers everything asked so far: one initialized entry, then three loaded entries
  // in the order of the Load calls.
  Frames(1);
  interstitial.IsLoaded();
  interstitial.Show();
  rewarded.IsLoaded();
  rewarded.Show();
  banner.Show();
  banner.Hide();
  // Brings the closed entry of the interstitial, then reward and closed for the rewarded ad. The
  // banner was shown and hidden as well but adds no closed entry.
  Frames(1);
  interstitial.Destroy();
  rewarded.Destroy();
  banner.Destroy();

  Analytics::RequestTrackingAuthorization(GameObject::Create("L")->AddComponent<Listener>());
  Analytics::Initialize();
  Analytics::NewProgressionEvent(ProgressionStatus::Start, "1");
  Analytics::NewDesignEvent("Upgrades : Axe");
  Analytics::NewAdEvent(AdAction::Show, AdType::Interstitial, "Mediation", "Interstitial");
  Analytics::OnRemoteConfigReady([] {});
  // Both pending answers land in this frame, the tracking answer ahead of the remote ready signal,
  // in the order they were asked for.
  Frames(1);
  Analytics::IsRemoteConfigReady();
  Analytics::GetRemoteConfigValue("ITimer", "120");

  Attribution::Start(AttributionConfig("token", AttributionEnvironment::Production));
  Social::IsInitialized();
  // Init is traced and completed even with no callbacks given.
  Social::Init(nullptr, nullptr);
  Frames(1);
  Social::ActivateApp();
  Social::SimulateGameShown(true);

  ReviewManager review;
  auto request = review.RequestReviewFlow();
  // The ticket exists only after this frame, and the launch below needs it.
  Frames(1);
  review.LaunchReviewFlow(request->ticket());
  Frames(1);

  EXPECT_THAT(Calls(), ElementsAreArray({
      "ads:initialize", "ads:create", "ads:create", "ads:create", "ads:load", "ads:load", "ads:load",
      "ads:initialized", "ads:loaded", "ads:loaded", "ads:loaded",
      "ads:isLoaded", "ads:show", "ads:isLoaded", "ads:show", "ads:show", "ads:hide",
      "ads:closed", "ads:reward", "ads:closed",
      "ads:destroy", "ads:destroy", "ads:destroy",
      "analytics:tracking:request", "analytics:init", "analytics:progression", "analytics:design", "analytics:ad",
      "analytics:remote:listen", "analytics:tracking:answer", "analytics:remote:ready",
      "analytics:remote:isReady", "analytics:remote:get",
      "attribution:start", "social:isInitialized", "social:init", "social:initComplete", "social:activateApp",
      "social:gameShown", "review:requestTicket", "review:ticket", "review:launchFlow", "review:flowDone"}));
}

}  // namespace
