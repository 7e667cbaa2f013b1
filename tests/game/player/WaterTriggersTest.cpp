// The water volumes and the player's water operations: a swim volume swims only at water level
// and walks again only above it, a dive edge bound to a raised platform does not dive, the final
// gate closes at the first pass for good, the button volume, and the player's own pick-up sphere
// reaching a volume counts for nothing.
#include "engine/packages/Haptics.h"
#include "engine/physics/Collider.h"
#include "game/core/AnimatorParams.h"
#include "game/player/DiveTrigger.h"
#include "game/player/FinalGateTrigger.h"
#include "game/player/WaterFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

class WaterTriggersTest : public camp::test::WaterTest {
 protected:
  static bool Diving() { return Anim().GetBool(AnimatorParams::IsDiving()); }
};

TEST_F(WaterTriggersTest, SwimVolumeSwimsAtWaterLevelAndWalksAgainAboveIt) {
  struct Case {
    const char* what;
    Vector3 in, out;
    bool swims, walks;
  };
  const Vector3 water{10, 0, -15}, land{14, 2, -15}, waterOut{10, 0, -27}, landOut{14, 2, -27};
  const Case cases[] = {
      {"in from the water, out into the water", water, waterOut, true, false},
      {"in from the water, out onto land", water, landOut, true, true},
      {"in on land, out on land", land, landOut, false, true},
      {"in on land, out into the water", land, waterOut, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    ThePlayer().DiveInWater();
    ASSERT_TRUE(Diving());
    const int pulses = Haptics::pulseCount();
    Place(c.in);
    EXPECT_EQ(Haptics::pulseCount() - pulses, c.swims ? 1 : 0);
    EXPECT_EQ(Playing("WaveTrail"), c.swims);
    EXPECT_EQ(Playing("Splash"), c.swims);
    EXPECT_EQ(Diving(), !c.swims);
    EXPECT_FALSE(WalkFired());
    Place(c.out);
    EXPECT_EQ(WalkFired(), c.walks);
  }
}

TEST_F(WaterTriggersTest, DiveEdgeDivesUnlessItsPlatformIsUp) {
  struct Case {
    const char* what;
    bool isPlatformTrigger, bound, platformUp, dives;
  };
  const Case cases[] = {
      {"no platform bound", false, false, false, true},
      {"platform down", false, true, false, true},
      {"platform up", false, true, true, false},
      {"platform trigger, platform up", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    auto& edge = *Object("DiveEdge").GetComponent<DiveTrigger>();
    edge.isPlatformTrigger = c.isPlatformTrigger;
    if (!c.bound) edge.platform = nullptr;
    ThePlatform().IsAtTop = c.platformUp;
    ASSERT_TRUE(Playing("SmokeTrail"));
    Place({15, 2, 12});
    EXPECT_EQ(Diving(), c.dives);
    EXPECT_EQ(Playing("SmokeTrail"), !c.dives);
  }
}

TEST_F(WaterTriggersTest, GateClosesAtTheFirstPassAndStaysClosed) {
  auto& gate = *Object("Gate").GetComponent<Collider>();
  ThePlayer().ToggleWaveTrail(true);
  ThePlayer().ToggleSmokeTrail(false);
  // Walk east through the gate and on into the pass volume.
  Place({26, 2, 0});
  PlayerAt().SetEulerAngles({0, 90, 0});
  Joystick::Feed({1, 0});
  Seconds(2.0f);
  Joystick::Feed({0, 0});
  ASSERT_GT(PlayerAt().position().x, 32.5f);
  EXPECT_FALSE(gate.isTrigger);
  EXPECT_FALSE(Playing("WaveTrail"));
  EXPECT_TRUE(Playing("SmokeTrail"));

  // Back west: the gate is solid now; leaving and entering the pass volume again changes nothing.
  Seconds(0.5f);
  PlayerAt().SetEulerAngles({0, -90, 0});
  Joystick::Feed({-1, 0});
  Seconds(2.0f);
  EXPECT_GT(PlayerAt().position().x, 30.9f);
  Joystick::Feed({0, 0});
  Place({36, 2, 0});
  Place({33, 2, 0});
  EXPECT_FALSE(gate.isTrigger);
}

TEST_F(WaterTriggersTest, ThePlayersPickUpSphereReachingAVolumeDoesNothing) {
  // Each spot puts the 5-unit sphere, but not the body, inside a volume.
  Place({6, 0, 0});  // the platform's lift volume
  EXPECT_TRUE(ThePlatform().canGoUp());
  EXPECT_TRUE(ThePlayer().CanControl);
  Place({28, 2, 0});  // the gate's pass volume
  EXPECT_TRUE(Object("Gate").GetComponent<Collider>()->isTrigger);
  Place({15, 2, 8});  // the dive edge
  EXPECT_FALSE(Diving());
  Place({20, 2, 16});  // the button volume
  EXPECT_FALSE(Object("Button").activeSelf());
}

TEST_F(WaterTriggersTest, ButtonShowsWhileThePlayerStandsInItsVolume) {
  Place({20, 2, 20});
  EXPECT_TRUE(Object("Button").activeSelf());
  Place({20, 2, 27});
  EXPECT_FALSE(Object("Button").activeSelf());
}

TEST_F(WaterTriggersTest, MissingReferencesAreLoggedOnceAndSkipped) {
  ThePlayer().ToggleSmokeTrail(false);
  camp::test::LogCapture log;
  Object("GatePass").GetComponent<FinalGateTrigger>()->gateCollider = nullptr;
  Place({33, 2, 0});
  Place({36, 2, 0});
  Place({33, 2, 0});
  EXPECT_TRUE(Playing("SmokeTrail"));  // the trails still switch
  EXPECT_EQ(log.Errors().size(), 1u) << ::testing::PrintToString(log.Errors());
  EXPECT_TRUE(log.Contains("GatePass"));
}

}  // namespace
}  // namespace game
