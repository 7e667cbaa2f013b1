#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "PlatformTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/PlatformConfig.h"
#include "engine/runtime/Runtime.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

class PromptListener final : public Behaviour, public ITrackingAuthorizationListener {
 public:
  // Collects answers in arrival order, so a test can tell no answer from one answer or several.
  std::vector<TrackingStatus> answers;
  void OnTrackingAuthorization(TrackingStatus status) override { answers.push_back(status); }
};

class AnalyticsTest : public camp::test::PlatformTest {};

TEST_F(AnalyticsTest, EventsAreTracedWithTheirArguments) {
  Analytics::NewProgressionEvent(ProgressionStatus::Complete, "12");
  Analytics::NewDesignEvent("RewardType : Coins");
  Analytics::NewAdEvent(AdAction::RewardReceived, AdType::RewardedVideo, "Mediation", "Reward");
  std::vector<Json> lines = Lines("analytics");
  ASSERT_EQ(lines.size(), 3u);
  // The expected lines carry no t entry, so it is dropped before comparing. f is still compared,
  // and stays 0 because no frame is stepped here.
  lines[0].erase("t"), lines[1].erase("t"), lines[2].erase("t");
  EXPECT_EQ(lines[0], ParseJson(R"({"f": 0, "ev": "analytics", "kind": "progression", "status": "Complete", "progression": "12"})", "t"));
  EXPECT_EQ(lines[1], ParseJson(R"({"f": 0, "ev": "analytics", "kind": "design", "event": "RewardType : Coins"})", "t"));
  EXPECT_EQ(lines[2], ParseJson(R"({"f": 0, "ev": "analytics", "kind": "ad", "action": "RewardReceived",
                                    "adType": "RewardedVideo", "adSdkName": "Mediation", "placement": "Reward"})", "t"));
}

TEST_F(AnalyticsTest, RemoteValuesArriveTheFrameAfterStartUp) {
  PlatformConfig::Configure(ParseJson(R"({"analytics": {"remote": {"ITimer": 90}}})", "t"));
  int readyCalls = 0;
  Analytics::OnRemoteConfigReady([&] { ++readyCalls; });
  Analytics::Initialize();
  EXPECT_FALSE(Analytics::IsRemoteConfigReady());
  // 90 is already configured, yet the caller's own default is returned until the values have
  // arrived.
  EXPECT_EQ(Analytics::GetRemoteConfigValue("ITimer", "120"), "120");
  Frames(1);
  EXPECT_EQ(readyCalls, 1);
  EXPECT_TRUE(Analytics::IsRemoteConfigReady());
  // The configured number 90 is handed out as the text "90".
  EXPECT_EQ(Analytics::GetRemoteConfigValue("ITimer", "120"), "90");
  EXPECT_EQ(Analytics::GetRemoteConfigValue("Missing", "7"), "7");
  Analytics::OnRemoteConfigReady([&] { ++readyCalls; });  // already there: the next frame
  EXPECT_EQ(readyCalls, 1);
  Frames(1);
  // The total is 2 and not 3: the late registration gets its own call, and the first callback is
  // not called again.
  EXPECT_EQ(readyCalls, 2);
}

TEST_F(AnalyticsTest, RemoteConfigurationThatNeverArrivesKeepsTheDefaults) {
  PlatformConfig::Configure(ParseJson(R"({"analytics": {"remote": {"ITimer": 90}, "remoteReady": false}})", "t"));
  bool ready = false;
  Analytics::OnRemoteConfigReady([&] { ready = true; });
  Analytics::Initialize();
  Runtime::StepSeconds(6);
  // remoteReady false holds back both the signal and the values, so six seconds later the lookup
  // still gives 120 rather than 90.
  EXPECT_FALSE(ready);
  EXPECT_FALSE(Analytics::IsRemoteConfigReady());
  EXPECT_EQ(Analytics::GetRemoteConfigValue("ITimer", "120"), "120");
}

TEST_F(AnalyticsTest, ThePromptAnswersItsLiveListenerWithTheConfiguredStatus) {
  PlatformConfig::Edit().tracking = TrackingStatus::Restricted;
  auto* facade = GameObject::Create("Analytics")->AddComponent<PromptListener>();
  auto* gone = GameObject::Create("Gone")->AddComponent<PromptListener>();
  Analytics::RequestTrackingAuthorization(facade);
  Analytics::RequestTrackingAuthorization(gone);
  // The second listener dies between its request and the answer, so the next frame has to deal
  // with a request whose receiver is gone.
  World::DestroyImmediate(&gone->gameObject());
  EXPECT_TRUE(facade->answers.empty());
  Frames(1);
  EXPECT_THAT(facade->answers, ElementsAre(TrackingStatus::Restricted));
  // The trace spells the status in lower case, unlike the enumerator.
  EXPECT_EQ(Lines("analytics").back()["status"], "restricted");
}

}  // namespace
