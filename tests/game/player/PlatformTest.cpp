// The lifting platform: the lift and its timings, the hand-back at the top (only to a player that
// had control, and not after the result), no second lift while lifting, up or lowering, staying
// up while the player is in the water, lowering once it is left on dry ground, and a player taken
// off mid-lift.
#include "engine/core/World.h"
#include "game/flow/GameController.h"
#include "game/player/PlatformTrigger.h"
#include "game/player/WaterFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

class PlatformTest : public camp::test::WaterTest {
 protected:
  static float Height() { return ThePlatform().transform().position().y; }
  static bool Raised() { return Object("Raised").activeSelf(); }
  static bool Riding() { return PlayerAt().parent() == &ThePlatform().transform(); }
  /// Steps the player off the lift volume and back on at height `y` without leaving the platform.
  static void ReEnterLift(float y) {
    Place({8.3f, y, 0});
    Place({10, y, 0});
  }
  /// Lifts the player and waits until the lift is done.
  static void LiftToTheTop() {
    Place({10, 0, 0});
    Seconds(Platform::kLiftDelay + Platform::kMoveSeconds);
  }
};

TEST_F(PlatformTest, LiftsThePlayerThenLowersOnceLeftOnDryGround) {
  ThePlayer().ToggleWaveTrail(true);
  ThePlayer().ToggleSmokeTrail(false);
  Place({10, 0, 0});
  EXPECT_TRUE(ThePlatform().IsAtTop);
  EXPECT_FALSE(ThePlatform().canGoUp());
  EXPECT_TRUE(Raised());
  EXPECT_TRUE(Riding());
  EXPECT_FALSE(ThePlayer().CanControl);
  EXPECT_FALSE(Playing("WaveTrail"));
  Seconds(0.05f);  // still within the 0.1 s before the move
  EXPECT_FLOAT_EQ(Height(), 0);
  Seconds(Platform::kMoveSeconds);
  EXPECT_FLOAT_EQ(Height(), 2);
  EXPECT_NEAR(PlayerAt().position().y, 2, 1e-4f);
  EXPECT_EQ(PlayerAt().parent(), nullptr);
  EXPECT_TRUE(ThePlayer().CanControl);
  EXPECT_TRUE(Playing("SmokeTrail"));
  EXPECT_TRUE(ThePlatform().IsAtTop);
  EXPECT_FALSE(ThePlatform().canGoUp());  // up: it does not lift again until lowered

  Place({14, 2, 0});  // onto the land
  EXPECT_FALSE(ThePlatform().IsAtTop);
  Seconds(Platform::kLowerDelay - 0.1f);
  EXPECT_FLOAT_EQ(Height(), 2);
  EXPECT_FALSE(ThePlatform().canGoUp());
  Seconds(Platform::kMoveSeconds + 0.1f);
  EXPECT_FLOAT_EQ(Height(), 0);
  EXPECT_TRUE(ThePlatform().canGoUp());
}

TEST_F(PlatformTest, EnteringTheLiftWhileLiftingUpOrLoweringDoesNothing) {
  Place({10, 0, 0});
  Object("Raised").SetActive(false);
  Seconds(0.5f);
  ReEnterLift(Height());  // lifting
  Seconds(Platform::kMoveSeconds);
  EXPECT_TRUE(ThePlayer().CanControl);  // a second lift would have taken control for good
  ReEnterLift(2);  // up
  EXPECT_TRUE(ThePlayer().CanControl);
  EXPECT_FALSE(Riding());
  Place({14, 2, 0});
  Seconds(Platform::kLowerDelay + 0.4f);
  ASSERT_LT(Height(), 1.9f);
  ReEnterLift(Height() + 0.05f);  // lowering
  EXPECT_TRUE(ThePlayer().CanControl);
  EXPECT_FALSE(Riding());
  EXPECT_FALSE(ThePlatform().IsAtTop);
  EXPECT_FALSE(Raised());
  Seconds(Platform::kMoveSeconds);
  EXPECT_FLOAT_EQ(Height(), 0);
  EXPECT_TRUE(ThePlatform().canGoUp());
}

TEST_F(PlatformTest, LeavingIntoTheWaterKeepsItUpUntilLeftOnDryGround) {
  LiftToTheTop();
  Place({4, 0, 0});  // off the platform's volume, into the water
  Seconds(Platform::kLowerDelay + Platform::kMoveSeconds + 0.2f);
  EXPECT_TRUE(ThePlatform().IsAtTop);
  EXPECT_FLOAT_EQ(Height(), 2);
  Place({10, 2, 0});
  Place({14, 2, 0});
  Seconds(Platform::kLowerDelay + Platform::kMoveSeconds + 0.1f);
  EXPECT_FLOAT_EQ(Height(), 0);
  EXPECT_TRUE(ThePlatform().canGoUp());
}

TEST_F(PlatformTest, PlayerTakenOffDuringTheLiftGetsControlBackAndThePlatformSinks) {
  Place({10, 0, 0});
  Seconds(0.5f);
  Place({14, 2, 0});  // moved onto the land by something else mid-lift
  EXPECT_FALSE(Riding());
  EXPECT_TRUE(ThePlayer().CanControl);
  EXPECT_FALSE(ThePlatform().IsAtTop);
  Seconds(Platform::kLowerDelay + Platform::kMoveSeconds + 0.1f);
  EXPECT_FLOAT_EQ(Height(), 0);
  EXPECT_TRUE(ThePlatform().canGoUp());
}

TEST_F(PlatformTest, TheTopHandsControlBackOnlyIfItWasOnAndTheGameGoesOn) {
  struct Case {
    const char* what;
    bool controlAtStart, resultDuringLift, controlAfter;
  };
  const Case cases[] = {
      {"control on", true, false, true},
      {"control off when the lift began", false, false, false},
      {"result decided during the lift", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    ThePlayer().ToggleSmokeTrail(false);
    ThePlayer().CanControl = c.controlAtStart;
    Place({10, 0, 0});
    if (c.resultDuringLift) {
      camp::test::LogCapture quiet;  // no snakes and no result panels in this scene
      GameObject* go = World::CreateObject("GameController");
      auto* controller = go->AddComponent<GameController>();
      World::Activate(*go);
      Frames(1);
      controller->Result(false);
    }
    Seconds(Platform::kLiftDelay + Platform::kMoveSeconds);
    EXPECT_FLOAT_EQ(Height(), 2);
    EXPECT_EQ(PlayerAt().parent(), nullptr);  // detached in any case
    EXPECT_EQ(ThePlayer().CanControl, c.controlAfter);
    EXPECT_EQ(Playing("SmokeTrail"), c.controlAfter);
  }
}

TEST_F(PlatformTest, LiftVolumeWithoutAPlatformIsLoggedAndLiftsNothing) {
  camp::test::LogCapture log;
  GameObject* go = World::CreateObject("LooseLift");
  go->AddComponent<PlatformTrigger>();
  auto* box = go->AddComponent<BoxCollider>();
  box->isTrigger = true;
  go->transform().SetPosition({0, 1, 20});
  World::Activate(*go);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_TRUE(log.Contains("LooseLift"));
  Place({0, 0, 20});
  EXPECT_TRUE(ThePlayer().CanControl);
  EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace
}  // namespace game
