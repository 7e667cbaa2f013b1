/*
 * Checks how a JSON block becomes the current PlatformSettings, and how a faulty block is turned
 * down. A good block is laid over the defaults and read back through Current, while a new run
 * brings the defaults back. A bad block throws LoadError with a message built from the
 * LoadContext's file name and path, and the settings held before the call must survive it.
 */
#include <gmock/gmock.h>

#include "engine/platform/PlatformConfig.h"
#include "engine/core/LoadContext.h"
#include "engine/runtime/Runtime.h"
#include "support/EngineFixture.h"

using namespace engine;
using ::testing::HasSubstr;

namespace {

class PlatformConfigTest : public camp::test::EngineTest {};

TEST_F(PlatformConfigTest, ABlockOverridesOnlyWhatItNamesAndSkipsOtherServicesKeys) {
  PlatformConfig::Configure(ParseJson(R"({"os": "ios", "internet": false,
    "ads": {"adapters": [{"name": "A", "ready": false}, {"name": "B"}], "rewardEarned": false, "adSeconds": 2.5},
    "analytics": {"remote": {"ITimer": 90, "Flag": true, "Name": "x"}, "tracking": "denied"},
    "social": {"initialised": true}, "review": {"success": false}})", "t"));
  const PlatformSettings& s = PlatformConfig::Current();
  ASSERT_EQ(s.adapters.size(), 2u);
  EXPECT_EQ(s.adapters[0].name, "A");
  EXPECT_FALSE(s.adapters[0].ready);
  // Adapter B gives no ready key, so it counts as ready.
  EXPECT_TRUE(s.adapters[1].ready);
  EXPECT_FALSE(s.rewardEarned);
  EXPECT_TRUE(s.interstitialLoads);  // not named: default
  EXPECT_EQ(s.adSeconds, 2.5);
  // Remote values become text whatever their JSON type, in the order written: 90 gives "90" and
  // true gives "true".
  EXPECT_EQ(s.remote, (std::vector<std::pair<std::string, std::string>>{{"ITimer", "90"}, {"Flag", "true"}, {"Name", "x"}}));
  EXPECT_EQ(s.tracking, TrackingStatus::Denied);
  EXPECT_TRUE(s.socialInitialised);
  EXPECT_FALSE(s.reviewSuccess);
  // The review object names only success, so the flow's own result keeps its default of true.
  EXPECT_TRUE(s.reviewFlowSuccess);

  Runtime::EndRun();
  Runtime::BeginRun();  // every run starts from the defaults
  EXPECT_TRUE(PlatformConfig::Current().rewardEarned);
  EXPECT_TRUE(PlatformConfig::Current().remote.empty());
}

TEST_F(PlatformConfigTest, BadBlocksAreRefusedWithTheFileAndPathAndChangeNothing) {
  // The default is true, so false works as a marker: a refused block that had first reset the
  // settings would show up as true in the check at the end of the loop.
  PlatformConfig::Edit().rewardEarned = false;
  struct Case { const char* block; const char* message; };
  for (Case c : {Case{R"({"ads": {"rewardEarned": false, "interstitialLoad": true}})",
                      "scenario.json: platform.ads.interstitialLoad: unknown key 'interstitialLoad' (expected one of: adapters, interstitialLoads, rewardedLoads, bannerLoads, rewardEarned, adSeconds)"},
                 Case{R"({"ads": {"adapters": [{"name": "A", "ready": "yes"}]}})",
                      "scenario.json: platform.ads.adapters[0].ready: expected a boolean"},
                 Case{R"({"ads": {"adapters": [{"ready": true}]}})", "platform.ads.adapters[0]: an adapter needs a non-empty"},
                 Case{R"({"ads": {"adSeconds": -1}})", "platform.ads.adSeconds: expected a number of seconds"},
                 Case{R"({"analytics": {"tracking": "maybe"}})", "platform.analytics.tracking: expected one of"},
                 Case{R"({"analytics": {"remote": {"ITimer": [1]}}})", "platform.analytics.remote.ITimer: expected a string"},
                 Case{R"({"review": []})", "platform.review: expected an object"}}) {
    LoadContext ctx("scenario.json");
    // The scope must stay alive during Configure. It supplies the leading "platform" of the
    // expected paths, as the context supplies "scenario.json".
    auto scope = ctx.Enter("platform");
    try {
      PlatformConfig::Configure(ParseJson(c.block, "t"), ctx);
      // Reached only when Configure did not throw, which means that a bad block was taken.
      ADD_FAILURE() << "accepted " << c.block;
    } catch (const LoadError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.block;
    }
    EXPECT_FALSE(PlatformConfig::Current().rewardEarned) << "a refused block changed the settings: " << c.block;
  }
}

}  // namespace
