// The follow camera: rigid and smoothed follow on the step its update type names, the battle
// framing half a second after the call, and tours: 4.75 s with the player's control off, given
// back only to a player who had it while the level is undecided, and not early when a second
// tour overlaps the first.
#include "engine/core/Time.h"
#include "game/flow/FlowFixture.h"
#include "game/player/CameraFollow.h"
#include "game/player/CameraTourPoint.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

void ExpectNear(const Vector3& got, const Vector3& expected, float tolerance, const char* what = "") {
  EXPECT_NEAR(got.x, expected.x, tolerance) << what;
  EXPECT_NEAR(got.y, expected.y, tolerance) << what;
  EXPECT_NEAR(got.z, expected.z, tolerance) << what;
}

class CameraFollowTest : public camp::test::FlowTest {
 protected:
  void BeforeLoad() override {
    extra = {ParseJson(R"({"name": "Cam", "position": [0, 10, -10], "rotation": [40, 0, 0], "components": [
               {"type": "CameraFollow", "target": {"ref": "Player"}}]})", "cam.json"),
             ParseJson(R"({"name": "Sight", "position": [20, 0, 30], "components": [
               {"type": "CameraTourPoint", "cameraFollow": {"ref": "Cam"}}]})", "sight.json")};
  }
  static CameraFollow& Camera() { return *Object("Cam").GetComponent<CameraFollow>(); }
  static Transform& CameraAt() { return Object("Cam").transform(); }
  static float AngleTo(const Vector3& euler) { return math::Angle(CameraAt().rotation(), math::Euler(euler)); }
  static void Tour() { Object("Sight").GetComponent<CameraTourPoint>()->Show(); }
};

TEST_F(CameraFollowTest, RigidFollowRunsOnTheStepItsUpdateTypeNames) {
  struct Case {
    int updateType;
    bool follows;             // while time runs
    bool followsWhilePaused;  // time scale 0: no physics steps
  };
  const Case cases[] = {{0, true, true}, {1, true, true}, {2, true, false}, {3, false, false}};
  for (const Case& c : cases) {
    Camera().updateType = c.updateType;
    CameraAt().SetPositionAndRotation({0, 10, -10}, math::Euler({50, 0, 0}));
    Place("Player", {5, 0, 5});
    Frames(3);
    if (c.follows) {
      ExpectNear(CameraAt().position(), {5, 10, -5}, 1e-4f);
      EXPECT_LT(AngleTo({40, 0, 0}), 0.01f) << c.updateType;
      ExpectNear(CameraAt().forward(), {0, -std::sin(40 * math::kDeg2Rad), std::cos(40 * math::kDeg2Rad)}, 1e-4f);
      ExpectNear(CameraFollow::DesiredPosition(), {5, 10, -5}, 1e-4f);
    } else {
      ExpectNear(CameraAt().position(), {0, 10, -10}, 1e-6f);
    }
    Time::SetTimeScale(0);
    Place("Player", {-5, 0, 0});
    Frames(3);
    const Vector3 paused = c.followsWhilePaused ? Vector3(-5, 10, -10) : c.follows ? Vector3(5, 10, -5) : Vector3(0, 10, -10);
    ExpectNear(CameraAt().position(), paused, 1e-4f);
    Time::SetTimeScale(1);
  }
}

TEST_F(CameraFollowTest, SmoothFollowCatchesUpWhileTheAngleOnlyCreeps) {
  Camera().useSmooth = true;
  CameraAt().SetPositionAndRotation({0, 10, -10}, math::Euler({50, 0, 0}));
  Place("Player", {5, 0, 5});
  Frames(6);
  const float early = math::Distance(CameraAt().position(), {5, 10, -5});
  EXPECT_GT(early, 0.5f);  // smoothed, not snapped
  Seconds(1);
  ExpectNear(CameraAt().position(), {5, 10, -5}, 0.01f);
  // dt × (dt × 0.1 × 10) = 0.0004 of the way per 0.02 s step: a fifth of a degree in a second.
  const float pitch = CameraAt().eulerAngles().x;
  EXPECT_LT(pitch, 50.0f);
  EXPECT_GT(pitch, 49.5f);
}

TEST_F(CameraFollowTest, TheBattleFramingComesHalfASecondAfterTheCall) {
  Camera().useSmooth = true;
  Place("Player", {3, 0, -80});
  Seconds(1);
  Camera().SwitchToBattleCamera();
  Seconds(0.45);
  EXPECT_GT(math::Distance(CameraAt().position(), {3, 10.8f, -95.5f}), 1);
  Seconds(0.1);
  ExpectNear(CameraAt().position(), {3, 10.8f, -95.5f}, 1e-3f);
  EXPECT_LT(AngleTo({29, 0, 0}), 0.01f);
  EXPECT_TRUE(Camera().useSmooth);
  // It smooths on from the new framing and keeps it.
  Place("Player", {6, 0, -80});
  Seconds(1);
  ExpectNear(CameraAt().position(), {6, 10.8f, -95.5f}, 0.01f);
  EXPECT_LT(AngleTo({29, 0, 0}), 0.01f);
}

TEST_F(CameraFollowTest, ATourFliesOutAndBackIn475SecondsWithControlOff) {
  Frames(3);
  const Quaternion rotation = CameraAt().rotation();
  Tour();
  EXPECT_TRUE(Camera().isTween);
  EXPECT_FALSE(ThePlayer().CanControl);
  Seconds(0.7);
  ExpectNear(CameraAt().position(), {0, 10, -10}, 1e-4f, "waits 0.75 s");
  Seconds(1.6);  // 2.3 s: out at the point, 15 behind it at the camera's height
  ExpectNear(CameraAt().position(), {20, 10, 15}, 1e-3f, "at the point");
  Seconds(0.9);  // 3.2 s: still looking
  ExpectNear(CameraAt().position(), {20, 10, 15}, 1e-3f, "looking");
  Seconds(1.45);  // 4.65 s: on the way back, control still off
  EXPECT_FALSE(ThePlayer().CanControl);
  EXPECT_TRUE(Camera().isTween);
  Seconds(0.15);  // 4.8 s
  ExpectNear(CameraAt().position(), {0, 10, -10}, 1e-3f, "home");
  EXPECT_FALSE(Camera().isTween);
  EXPECT_TRUE(ThePlayer().CanControl);
  EXPECT_LT(math::Angle(CameraAt().rotation(), rotation), 0.01f);  // the tour never turns the camera
}

TEST_F(CameraFollowTest, ControlComesBackOnlyToAPlayerWhoHadItInAnUndecidedLevel) {
  struct Case {
    const char* what;
    bool controlAtStart;
    int resultMidTour;  // -1: none, 0: defeat (the player died), 1: victory (the reward)
    bool controlAfter;
  };
  const Case cases[] = {
      {"had control", true, -1, true},
      {"had none", false, -1, false},
      {"died during the tour", true, 0, false},
      {"won by the reward during the tour", true, 1, false},
  };
  for (const Case& c : cases) {
    LoadFlow();
    ThePlayer().CanControl = c.controlAtStart;
    Tour();
    Seconds(2);
    if (c.resultMidTour >= 0) Controller().Result(c.resultMidTour == 1);
    Seconds(3);
    EXPECT_FALSE(Camera().isTween) << c.what;
    EXPECT_EQ(ThePlayer().CanControl, c.controlAfter) << c.what;
  }
}

TEST_F(CameraFollowTest, ASecondTourTakesOverAndHandsControlBackAtItsOwnEnd) {
  Frames(3);
  Tour();
  Seconds(2);
  Tour();  // from mid-flight
  Seconds(3);  // the first tour would have ended at 4.75 s
  EXPECT_FALSE(ThePlayer().CanControl);
  EXPECT_TRUE(Camera().isTween);
  Seconds(1.85);  // 6.85 s: the second tour's 4.75 s are over
  EXPECT_TRUE(ThePlayer().CanControl);
  EXPECT_FALSE(Camera().isTween);
  ExpectNear(CameraAt().position(), {0, 10, -10}, 1e-3f, "home");

  camp::test::LogCapture log;
  Camera().GotoTarget(nullptr);
  EXPECT_TRUE(log.Contains("GotoTarget without a point"));
  EXPECT_FALSE(Camera().isTween);
  EXPECT_TRUE(ThePlayer().CanControl);
}

}  // namespace
}  // namespace game
