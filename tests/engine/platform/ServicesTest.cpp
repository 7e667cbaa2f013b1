// Social, store review and attribution stand-ins.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "PlatformTestSupport.h"
#include "engine/core/Time.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/PlatformConfig.h"
#include "engine/platform/Social.h"
#include "engine/platform/StoreReview.h"
#include "support/LogCapture.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

class ServicesTest : public camp::test::PlatformTest {};

// Covers both outcomes of Init, with the result and the later shown or hidden notice reaching the
// callbacks given to it.
TEST_F(ServicesTest, SocialInitialisesAtTheNextFrameUnlessItFails) {
  for (bool succeeds : {false, true}) {  // a failed start can be retried
    PlatformConfig::Edit().socialInitSucceeds = succeeds;
    std::vector<std::string> heard;
    // The first callback runs on failure as well, so it asks IsInitialized for the outcome, which
    // is already settled by then.
    Social::Init([&] { heard.push_back(Social::IsInitialized() ? "ok" : "failed"); },
                 [&](bool shown) { heard.push_back(shown ? "shown" : "hidden"); });
    EXPECT_TRUE(heard.empty());
    Frames(1);
    Social::SimulateGameShown(false);
    Frames(1);
    // Two entries per round: one result, then "hidden" from the simulated notice. The notice
    // arrives even after a failed start.
    EXPECT_THAT(heard, ElementsAre(succeeds ? "ok" : "failed", "hidden"));
  }
}

TEST_F(ServicesTest, ActivatingTheAppNeedsAnInitialisedService) {
  camp::test::LogCapture log;
  Social::ActivateApp();
  EXPECT_TRUE(log.Contains("ActivateApp before the service is initialised"));
  // Switches the service to initialised straight through the settings, with no Init call and no
  // frame in between.
  PlatformConfig::Edit().socialInitialised = true;
  log.entries.clear();
  EXPECT_TRUE(Social::IsInitialized());
  Social::ActivateApp();
  EXPECT_TRUE(log.entries.empty());
  // The trace records the state at the time of the call, so the last line belongs to the second
  // ActivateApp.
  EXPECT_EQ(Lines("social").back()["initialized"], true);
}

TEST_F(ServicesTest, ReviewRunsTicketThenFlowAndEachStepCanFail) {
  struct Case { bool ticket, flow; ReviewError requestError, flowError; };
  for (Case c : {Case{true, true, ReviewError::NoError, ReviewError::NoError},
                 Case{true, false, ReviewError::NoError, ReviewError::InternalError},
                 Case{false, true, ReviewError::Unavailable, ReviewError::InvalidRequest}}) {
    PlatformConfig::Edit().reviewSuccess = c.ticket;
    PlatformConfig::Edit().reviewFlowSuccess = c.flow;
    ReviewManager review;
    std::shared_ptr<const ReviewOperation> request = review.RequestReviewFlow();
    // The operation is handed back at once but finishes in the next frame; error and ticket are
    // read after that.
    EXPECT_FALSE(request->isDone());
    Frames(1);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), c.requestError);
    EXPECT_EQ(static_cast<bool>(request->ticket()), c.ticket);
    // In the third case the ticket is null, and it is passed on deliberately to reach the flow's
    // own refusal.
    std::shared_ptr<const ReviewOperation> flow = review.LaunchReviewFlow(request->ticket());
    Frames(1);
    ASSERT_TRUE(flow->isDone());
    EXPECT_EQ(flow->error(), c.flowError);
  }
}

TEST_F(ServicesTest, AReviewTicketIsUsedOnce) {
  ReviewManager review;
  auto request = review.RequestReviewFlow();
  Frames(1);
  auto first = review.LaunchReviewFlow(request->ticket());
  // Launched before any frame has run: the ticket is spent by the first launch call itself, not by
  // the completion of its flow.
  auto again = review.LaunchReviewFlow(request->ticket());
  Frames(1);
  EXPECT_EQ(first->error(), ReviewError::NoError);
  EXPECT_EQ(again->error(), ReviewError::InvalidRequest);
}

TEST_F(ServicesTest, AttributionStartsOnceWithATokenAndTracesItsConfiguration) {
  camp::test::LogCapture log;
  Attribution::Start(AttributionConfig("", AttributionEnvironment::Production));
  EXPECT_FALSE(Attribution::isStarted());
  EXPECT_TRUE(log.Contains("needs an app token"));

  // The last argument shows up in the trace as allowSuppressLogLevel, and the level set on the
  // next line as suppress.
  AttributionConfig config("abc123def456", AttributionEnvironment::Sandbox, true);
  config.SetLogLevel(AttributionLogLevel::Suppress);
  config.SetSendInBackground(true);
  Attribution::Start(config);
  Attribution::Start(config);
  EXPECT_TRUE(Attribution::isStarted());
  std::vector<Json> lines = Lines("attribution");
  // Three calls give three lines. The refused first call is traced too, so the accepted start is
  // at index 1 and the repeated one at index 2.
  ASSERT_EQ(lines.size(), 3u);
  lines[1].erase("t");
  EXPECT_EQ(lines[1], ParseJson(R"({"f": 0, "ev": "attribution", "op": "start", "appToken": "abc123def456",
    "environment": "sandbox", "logLevel": "suppress", "allowSuppressLogLevel": true, "sendInBackground": true,
    "ignored": false})", "t"));
  // Starting again is traced but marked as ignored, and the service remains started.
  EXPECT_EQ(lines[2]["ignored"], true);
}

}  // namespace
