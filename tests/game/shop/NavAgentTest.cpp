// Walking orders: the point snapped onto the mesh, arrival with its callback, the final facing,
// replaced orders and refused ones.
#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "game/core/AnimatorParams.h"
#include "game/shop/ShopFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

class NavAgentTest : public camp::test::ShopTest {
 protected:
  void Customize(Json& scene) override { Remove(scene, "House"); }
  static NavAgent& Walker() { return Customer(1); }  // a customer is the plainest walker
  static bool Walking() { return Walker().gameObject().GetComponent<Animator>()->GetBool(AnimatorParams::IsMoving()); }
  /// Runs until the walker has arrived or `seconds` have passed.
  static void WalkFor(double seconds) {
    for (double t = 0; t < seconds && Walker().AgentIsMoving; t += 0.1) Seconds(0.1);
  }
};

TEST_F(NavAgentTest, ArrivesAtTheOrderedPointStopsWalkingAndRunsTheCallbackOnce) {
  int arrived = 0;
  Walker().SetAgentTarget(Vector3(-4, 0, -4), [&] { ++arrived; });
  Frames(1);
  EXPECT_TRUE(Walker().AgentIsMoving);
  EXPECT_TRUE(Walking());
  WalkFor(10);
  EXPECT_FALSE(Walker().AgentIsMoving);
  EXPECT_FALSE(Walking());
  EXPECT_LT(math::Distance(Walker().transform().position(), Vector3(-4, 0, -4)), 0.15f);
  Seconds(1);
  EXPECT_EQ(arrived, 1);

  Walker().SetAgentTarget(Vector3(-4, 0, -2), nullptr);  // no callback: arrives all the same
  WalkFor(10);
  EXPECT_FALSE(Walker().AgentIsMoving);
}

TEST_F(NavAgentTest, ASecondOrderReplacesTheFirstAndOnlyItsCallbackRuns) {
  int first = 0, second = 0;
  Walker().SetAgentTarget(Vector3(5, 0, -12), [&] { ++first; });
  Seconds(0.2);
  Walker().SetAgentTarget(Vector3(-12, 0, -4), [&] { ++second; });
  WalkFor(15);
  Seconds(0.5);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_LT(math::Distance(Walker().transform().position(), Vector3(-12, 0, -4)), 0.15f);
}

TEST_F(NavAgentTest, APointOffTheMeshWithinThreeUnitsIsWalkedOnTheMesh) {
  // The floor ends at x = 20; its mesh 0.5 (the agent radius) inside, at 19.5.
  Walker().SetAgentTarget(Vector3(21.5f, 0, -12), nullptr);
  WalkFor(20);
  EXPECT_FALSE(Walker().AgentIsMoving);
  EXPECT_NEAR(Walker().transform().position().x, 19.5f, 0.15f);
}

TEST_F(NavAgentTest, TheFinalFacingIsReachedAfterArrivalAndThePlainFormKeepsTheWalksFacing) {
  Walker().SetAgentTarget(Vector3(-12, 0, -6), Vector3(0, 90, 0), nullptr);
  WalkFor(10);
  Seconds(0.2);  // the turn takes 0.15 s
  EXPECT_NEAR(math::DeltaAngle(Walker().transform().eulerAngles().y, 90), 0, 0.5f);

  const float yaw = Walker().transform().eulerAngles().y;
  Walker().SetAgentTarget(Walker().transform().position(), nullptr);  // its own spot: nothing to turn to
  Seconds(0.5);
  EXPECT_FALSE(Walker().AgentIsMoving);
  EXPECT_NEAR(math::DeltaAngle(Walker().transform().eulerAngles().y, yaw), 0, 0.01f);
}

// An order the engine refuses (no mesh near the point) reports arrival where the agent stands.
TEST_F(NavAgentTest, ARefusedOrderArrivesWhereTheAgentStandsWithOneWarning) {
  const Vector3 start = Walker().transform().position();
  int arrived = 0;
  camp::test::LogCapture log;
  Walker().SetAgentTarget(Vector3(60, 0, 60), [&] { ++arrived; });
  Seconds(0.5);
  EXPECT_EQ(arrived, 1);
  EXPECT_FALSE(Walker().AgentIsMoving);
  EXPECT_FALSE(Walking());
  EXPECT_LT(math::Distance(Walker().transform().position(), start), 0.05f);
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(NavAgentTest, AWalkerWithoutAnAgentLogsAndSkipsTheOrder) {
  Walker().agent = nullptr;
  camp::test::LogCapture log;
  int arrived = 0;
  Walker().SetAgentTarget(Vector3(0, 0, 0), [&] { ++arrived; });
  Seconds(0.5);
  EXPECT_TRUE(log.Contains("no navigation agent"));
  EXPECT_FALSE(Walker().AgentIsMoving);
  EXPECT_EQ(arrived, 0);
}

}  // namespace
}  // namespace game
