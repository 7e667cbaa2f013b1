/*
 * Follows the analytics facade from start-up to the remote time limit it hands to the
 * interstitials. Start-up runs as a chain: the social service first, then, after a tracking prompt
 * on iOS, analytics and attribution. Events logged before analytics is ready wait in a queue. Five
 * seconds after the start the remote limit is read and applied if the interstitial component asks
 * for it. Tests set the platform's answers before the facade is made and compare the order and
 * number of the calls in the trace.
 */
#include <gmock/gmock.h>

#include "engine/storage/Application.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Social.h"
#include "ServicesTestSupport.h"
#include "support/LogCapture.h"

using namespace engine;
using ::testing::ElementsAre;

namespace game {
namespace {

class TavrelAnalyticsTest : public camp::test::ServicesTest {};

TEST_F(TavrelAnalyticsTest, InstanceIsFoundOrMadeOnceAndSurvivesSceneLoads) {
  TavrelAnalytics* made = TavrelAnalytics::Instance();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->gameObject().name, "TavrelAnalytics");
  EXPECT_EQ(TavrelAnalytics::Instance(), made);
  // Objects under this scene name are kept apart from the loaded scenes, which is what lets the
  // facade outlive them.
  EXPECT_EQ(made->gameObject().sceneName(), "DontDestroyOnLoad");
  EXPECT_EQ(World::FindObjectsOfType<TavrelAnalytics>().size(), 1u);
}

TEST_F(TavrelAnalyticsTest, ASecondFacadeIsRemovedAndStartsNothing) {
  TavrelAnalytics* first = TavrelAnalytics::Instance();
  camp::test::LogCapture log;
  // The first facade already exists, so the scene's own one is the duplicate. A single social init
  // and a single attribution start show that it was removed before it began any service.
  LoadAdsScene("", "", true);  // brings another facade
  Frames(2);
  EXPECT_EQ(TavrelAnalytics::Instance(), first);
  EXPECT_EQ(World::FindObjectsOfType<TavrelAnalytics>().size(), 1u);
  EXPECT_EQ(Count("social", "init"), 1);
  EXPECT_EQ(Count("attribution", "start"), 1);
}

TEST_F(TavrelAnalyticsTest, EventsBeforeTheServiceIsReadyAreQueuedThenSentInOrder) {
  TavrelAnalytics* facade = TavrelAnalytics::Instance();
  facade->LogLevelStartedEvent(12);
  facade->LogLevelCompleteEvent(3);
  // A level of -1 is passed on as it is, with no range check.
  facade->LogLevelFailedEvent(-1);
  facade->LogUnlockItemEvent("Unlock1");
  facade->LogUpgradeEvent("Speed");
  facade->LogInterstitialEvent();
  facade->LogRewardEvent("Coins");
  EXPECT_TRUE(Lines("analytics").empty());
  // The queue holds one entry per call, although the interstitial and reward calls each send two
  // lines, a design event and an ad event. The seven entries therefore become nine lines.
  EXPECT_EQ(facade->PendingEventCount(), 7u);

  Frames(1);  // Start initialises the service and sends the queue
  facade->LogUpgradeEvent("After");  // now sent at once
  EXPECT_EQ(facade->PendingEventCount(), 0u);

  // Each line is turned into a short text according to its kind, so that one comparison covers
  // both the content and the order across kinds. The event logged after the start has to come
  // last, behind the whole queue.
  std::vector<std::string> seen;
  for (const Json& j : Lines("analytics")) {
    const std::string kind = j["kind"];
    if (kind == "progression") seen.push_back(j["status"].get<std::string>() + " " + j["progression"].get<std::string>());
    else if (kind == "design") seen.push_back(j["event"]);
    else if (kind == "ad")
      seen.push_back("ad " + j["action"].get<std::string>() + " " + j["adType"].get<std::string>() + " " +
                     j["adSdkName"].get<std::string>() + " " + j["placement"].get<std::string>());
    else seen.push_back(kind);
  }
  EXPECT_THAT(seen, ElementsAre("init", "Start 12", "Complete 3", "Fail -1", "ItemUnlocked : Unlock1", "Upgrades : Speed",
                                "RewardType : Interstitial", "ad Show Interstitial StandInMediation Interstitial",
                                "RewardType : Coins", "ad RewardReceived RewardedVideo StandInMediation Reward",
                                "Upgrades : After"));
}

TEST_F(TavrelAnalyticsTest, OffIosStartUpRunsSocialThenAnalyticsAndAttribution) {
  TavrelAnalytics::Instance();
  Frames(2);
  std::vector<Json> attribution = Lines("attribution");
  // The fields below are read from the first line, so the test must stop if there is none.
  ASSERT_EQ(attribution.size(), 1u);
  EXPECT_EQ(attribution[0]["appToken"], "c4mpA7tr1b0k");
  EXPECT_EQ(attribution[0]["environment"], "production");
  EXPECT_EQ(attribution[0]["logLevel"], "info");
  EXPECT_EQ(attribution[0]["allowSuppressLogLevel"], true);
  EXPECT_EQ(attribution[0]["sendInBackground"], true);
  // The social callback comes at the start of the first frame, before Start.
  EXPECT_THAT(Calls(), ElementsAre("social:isInitialized", "social:init", "social:initComplete", "social:isInitialized",
                                   "social:activateApp", "analytics:init", "attribution:start", "analytics:remote:ready"));
}

TEST_F(TavrelAnalyticsTest, SocialAlreadyUpIsActivatedAtOnceAndAFailedStartIsOnlyLogged) {
  Platform(R"({"social": {"initialised": true}})");
  TavrelAnalytics::Instance();
  // No frame has run yet: with the social service already up, the facade activates it while it is
  // being made.
  EXPECT_EQ(Count("social", "activateApp"), 1);
  EXPECT_EQ(Count("social", "init"), 0);
  // Removed at once, so that the next Instance call has to make a new facade, which then meets the
  // changed platform.
  World::DestroyImmediate(&TavrelAnalytics::Instance()->gameObject());

  Platform(R"({"social": {"initSucceeds": false}})");
  camp::test::LogCapture log;
  TavrelAnalytics::Instance();
  Frames(2);
  EXPECT_TRUE(log.Contains("Social: failed to initialise"));
  // The trace covers the whole test, so the first facade's call is still counted. That facade had
  // no frame in which to start, so the one attribution start below belongs to the second, whose
  // social service failed.
  EXPECT_EQ(Count("social", "activateApp"), 1);  // only the first facade's
  EXPECT_EQ(Count("attribution", "start"), 1);  // the game goes on
}

TEST_F(TavrelAnalyticsTest, ShowingTheGameGivesBackTheTimeScaleItHadBeforeBeingHidden) {
  TavrelAnalytics::Instance();
  Frames(1);
  Time::SetTimeScale(0.5f);
  // The change takes effect in the next frame, so each simulated call is followed by one.
  Social::SimulateGameShown(false);
  Frames(1);
  EXPECT_EQ(Time::timeScale(), 0);
  // If the second hide stored the scale again, it would store 0, and showing the game would leave
  // it frozen instead of giving back 0.5.
  Social::SimulateGameShown(false);  // hidden twice: the first scale is kept
  Frames(1);
  Social::SimulateGameShown(true);
  Frames(1);
  EXPECT_EQ(Time::timeScale(), 0.5f);
  Social::SimulateGameShown(true);  // shown without being hidden: nothing to give back
  Frames(1);
  EXPECT_EQ(Time::timeScale(), 0.5f);
}

// Every answer to the prompt carries start-up on: analytics, the remote limit, attribution.
class TrackingPromptTest : public camp::test::ServicesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TrackingPromptTest, OnIosEveryAnswerCarriesStartUpOn) {
  // The platform must be set before the scene brings the facade, because its start decides whether
  // to ask the prompt.
  Application::SetPlatform(RuntimePlatform::IOS);
  Platform(std::string(R"({"analytics": {"tracking": ")") + GetParam() + R"(", "remote": {"ITimer": "45"}}})");
  LoadAdsScene("", R"("useRemoteTimeLimit": true)");
  Frames(1);  // Start asks; nothing else yet
  std::vector<std::string> calls = Calls();
  // The request has gone out, but analytics and attribution must both wait for the answer.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "analytics:tracking:request"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "analytics:init"), 0);
  EXPECT_EQ(Count("attribution", "start"), 0);

  Frames(1);  // the answer
  calls = Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "analytics:tracking:answer"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "analytics:init"), 1);
  EXPECT_EQ(Count("attribution", "start"), 1);
  // Goes past the five-second wait, so that the remote limit of 45 has reached the interstitials,
  // whatever the answer was.
  Runtime::StepSeconds(5.1);
  EXPECT_EQ(Interstitial()->TimeVarLimit(), 45);
}

INSTANTIATE_TEST_SUITE_P(Answers, TrackingPromptTest, ::testing::Values("notDetermined", "restricted", "denied", "authorized"));

// One row gives the platform's answer, the limit expected after the wait, whether the interstitial
// timer restarts, and a text that the log must contain.
struct RemoteCase {
  const char* platform;
  float limitAfter;
  bool timerReset;
  const char* logged;
};

class RemoteLimitTest : public camp::test::ServicesTest, public ::testing::WithParamInterface<RemoteCase> {};

TEST_P(RemoteLimitTest, TheRemoteLimitIsAppliedOnceFiveSecondsAfterStart) {
  const RemoteCase& c = GetParam();
  Platform(c.platform);
  LoadAdsScene("", R"("useRemoteTimeLimit": true, "timeVarLimit": 30)");
  camp::test::LogCapture log;
  // The two steps end at 4.9 s and 5.1 s, on either side of the five-second mark, so a limit
  // applied too early fails as well as one that does not come.
  Runtime::StepSeconds(4.9);
  EXPECT_EQ(Interstitial()->TimeVarLimit(), 30);
  Runtime::StepSeconds(0.2);
  EXPECT_EQ(Interstitial()->TimeVarLimit(), c.limitAfter);
  // A timer restarted at five seconds reads about 0.1 here, and one left alone about 5.1.
  if (c.timerReset) EXPECT_LT(Interstitial()->TimeVar(), 0.2f);
  else EXPECT_GT(Interstitial()->TimeVar(), 5.0f);
  EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
}

// Spaces around a number are accepted, though the log keeps them. A missing key gives 120, while a
// service that is not ready leaves the scene's 30 and the running timer alone. So do values that
// are not whole numbers, such as "90.5", and 99999999999, which is past the range of a 32-bit
// integer.
INSTANTIATE_TEST_SUITE_P(
    Values, RemoteLimitTest,
    ::testing::Values(RemoteCase{R"({"analytics": {"remote": {"ITimer": "90"}}})", 90, true, "ITimer ----> 90"},
                      RemoteCase{R"({"analytics": {"remote": {"ITimer": " 75 "}}})", 75, true, "ITimer ---->  75 "},
                      RemoteCase{R"({})", 120, true, "ITimer ----> 120"},  // missing key: the default
                      RemoteCase{R"({"analytics": {"remoteReady": false}})", 30, false, "Remote Config not ready ----> "},
                      RemoteCase{R"({"analytics": {"remote": {"ITimer": "ninety"}}})", 30, false, "is not a whole number"},
                      RemoteCase{R"({"analytics": {"remote": {"ITimer": "90.5"}}})", 30, false, "is not a whole number"},
                      RemoteCase{R"({"analytics": {"remote": {"ITimer": ""}}})", 30, false, "is not a whole number"},
                      RemoteCase{R"({"analytics": {"remote": {"ITimer": "99999999999"}}})", 30, false,
                                 "is not a whole number"}));

TEST_F(TavrelAnalyticsTest, WithoutTheRemoteSwitchTheSceneLimitStays) {
  Platform(R"({"analytics": {"remote": {"ITimer": "90"}}})");
  LoadAdsScene("", R"("timeVarLimit": 30)");
  // Six seconds is past the moment of the remote read, so the 90 on offer was ignored and not
  // merely late.
  Runtime::StepSeconds(6);
  EXPECT_EQ(Interstitial()->TimeVarLimit(), 30);
}

}  // namespace
}  // namespace game
