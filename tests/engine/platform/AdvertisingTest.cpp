/*
 * Drives the advert classes through simulated frames and checks when their callbacks arrive and
 * what they log. Requests such as Initialize, Load and Show only queue an outcome, so each test
 * makes its calls, runs Frames or StepSeconds, and then looks at the flags or at what its
 * callbacks recorded. PlatformConfig decides the outcome (adapters, load failures, advert length,
 * reward) and is set before the request it should affect. The "ads" lines give a second view of
 * the same events.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "PlatformTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Advertising.h"
#include "engine/platform/PlatformConfig.h"
#include "engine/runtime/Runtime.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

class AdvertisingTest : public camp::test::PlatformTest {};

TEST_F(AdvertisingTest, InitialisationReportsEachAdapterAtTheNextFrame) {
  PlatformConfig::Configure(ParseJson(R"({"ads": {"adapters": [{"name": "Net", "ready": true}, {"name": "Slow", "ready": false}]}})", "t"));
  std::vector<std::string> heard;
  Advertising::Initialize([&](const AdInitStatus& status) {
    for (const auto& [name, s] : status.adapters())
      heard.push_back(name + (s.initializationState == AdapterStatus::State::Ready ? " ready" : " not ready"));
  });
  EXPECT_TRUE(heard.empty());  // never inside the call
  Frames(1);
  EXPECT_THAT(heard, ElementsAre("Net ready", "Slow not ready"));
  EXPECT_EQ(Lines("ads").back()["adapters"], ParseJson(R"([{"name": "Net", "ready": true}, {"name": "Slow", "ready": false}])", "t"));
}

TEST_F(AdvertisingTest, ALoadRequestedDuringTheCallbackIsReadyInTheSameFrame) {
  InterstitialAd ad("unit-i");
  // The callback runs inside the single frame below, so the load it queues must be completed by
  // that same frame rather than wait for the next one.
  Advertising::Initialize([&](const AdInitStatus&) { ad.Load(); });
  Frames(1);
  EXPECT_TRUE(ad.IsLoaded());
}

TEST_F(AdvertisingTest, AnInterstitialIsShownOnceAndClosesAfterItsTime) {
  PlatformConfig::Edit().adSeconds = 0.5;
  InterstitialAd ad("unit-i");
  int closed = 0;
  ad.OnAdClosed.Add([&] { ++closed; });
  ad.Show();  // nothing loaded: nothing happens
  ad.Load();
  EXPECT_FALSE(ad.IsLoaded());
  Frames(1);
  ASSERT_TRUE(ad.IsLoaded());
  ad.Show();
  EXPECT_FALSE(ad.IsLoaded());  // used up
  // With adSeconds at 0.5, 0.45 s leaves the advert open; the further 0.1 s brings the total to
  // 0.55 s, past the end, so exactly one close is heard.
  Runtime::StepSeconds(0.45);
  EXPECT_EQ(closed, 0);
  Runtime::StepSeconds(0.1);
  EXPECT_EQ(closed, 1);
  Frames(5);
  EXPECT_EQ(closed, 1);
}

TEST_F(AdvertisingTest, RewardedAdvertsPayBeforeClosingOnlyWhenWatchedToTheEnd) {
  for (bool watched : {true, false}) {
    // Set anew on each pass, since the loop runs both outcomes in one test: true expects the
    // reward and then the close, false the close alone.
    PlatformConfig::Edit().rewardEarned = watched;
    RewardedAd ad("unit-r");
    std::vector<std::string> heard;
    ad.OnUserEarnedReward.Add([&](const AdReward& r) { heard.push_back("reward " + r.type); });
    ad.OnAdClosed.Add([&] { heard.push_back("closed"); });
    ad.Load();
    Frames(1);
    ad.Show();
    Frames(1);
    if (watched) EXPECT_THAT(heard, ElementsAre("reward Reward", "closed"));
    else EXPECT_THAT(heard, ElementsAre("closed"));
  }
}

TEST_F(AdvertisingTest, FailedLoadsNeverReady) {
  PlatformConfig::Edit().interstitialLoads = false;
  PlatformConfig::Edit().bannerLoads = false;
  InterstitialAd ad("unit-i");
  BannerView banner("unit-b", AdSize::Banner, AdPosition::Bottom);
  ad.Load();
  banner.Load();
  Frames(3);
  EXPECT_FALSE(ad.IsLoaded());
  EXPECT_FALSE(banner.IsLoaded());
  // Picked by position, so any extra "ads" line logged before the first failure shifts the index.
  EXPECT_EQ(Lines("ads")[4]["op"], "loadFailed");
}

TEST_F(AdvertisingTest, ADestroyedUnitHearsNothingMoreAndFreedUnitsAreNeverTouched) {
  auto ad = std::make_unique<RewardedAd>("unit-r");
  int heard = 0;
  ad->OnAdClosed.Add([&] { ++heard; });
  ad->Load();
  Frames(1);
  ad->Show();
  // Destroy leaves the C++ object alive in its unique_ptr, which is why it can still be called and
  // queried below; the reset further down really frees the memory.
  ad->Destroy();  // the close is pending
  Frames(1);
  ad->Load();  // refused
  Frames(1);
  EXPECT_EQ(heard, 0);
  EXPECT_FALSE(ad->IsLoaded());

  auto other = std::make_unique<InterstitialAd>("unit-i");
  other->Load();
  other.reset();  // freed with its load pending
  Frames(1);      // the sanitizer watches this frame
}

TEST_F(AdvertisingTest, InitialiseCallbackOfADestroyedOwnerIsDropped) {
  GameObject* facade = GameObject::Create("AdManager");
  bool heard = false;
  // The second argument ties the callback to the object's lifetime: destroying it before the frame
  // drops the answer.
  Advertising::Initialize([&](const AdInitStatus&) { heard = true; }, facade);
  World::DestroyImmediate(facade);  // e.g. a scene load before the service answered
  Frames(2);
  EXPECT_FALSE(heard);
}

TEST_F(AdvertisingTest, BannersShowAndHide) {
  BannerView banner("unit-b", AdSize::Banner, AdPosition::Bottom);
  banner.Load();
  Frames(1);
  EXPECT_TRUE(banner.IsLoaded());
  EXPECT_TRUE(banner.isShown());
  banner.Hide();
  EXPECT_FALSE(banner.isShown());
  banner.Show();
  EXPECT_TRUE(banner.isShown());
  // The first line dates from construction, before any frame ran, hence zero for both t and f.
  EXPECT_EQ(Lines("ads")[0], ParseJson(R"({"t": 0, "f": 0, "ev": "ads", "op": "create", "format": "banner", "unit": "unit-b",
                                           "size": "Banner", "position": "Bottom"})", "t"));
}

}  // namespace
