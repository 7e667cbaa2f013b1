/*
 * Drives a player over a flat floor with a fed joystick and checks the speed, heading, position
 * and animator parameters that come out after a number of frames. Every test starts from the same
 * settled player, facing heading 0 along +z, and changes stick, control, position or water level
 * from there. Inputs act only once frames run, whereas the water-level query and the trail
 * switches are checked straight after the call.
 */
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/packages/Joystick.h"
#include "engine/physics/Collider.h"
#include "game/core/AnimatorParams.h"
#include "game/player/PlayerController.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace game {
namespace {

// A player standing on a wide floor whose top is at y = 2, with a joystick in the scene.
class PlayerControllerTest : public camp::test::EngineTest {
 protected:
  // The player object is filled in before World::Activate, so its components start with their
  // settings in place. The closing frame lets it settle on the floor before a test reads its
  // position.
  void SetUp() override {
    EngineTest::SetUp();
    GameObject::Create("Joystick")->AddComponent<Joystick>();
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetPosition({0, 1.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({200, 1, 200});

    GameObject* go = World::CreateObject("Player");
    go->transform().SetPosition({0, 2, 0});
    auto* cc = static_cast<CharacterController*>(go->AddComponent(std::make_unique<CharacterController>()));
    cc->SetCenter({0, 1, 0});
    static_cast<Animator*>(go->AddComponent(std::make_unique<Animator>()))->SetControllerPath("anim/Player");
    player = static_cast<PlayerController*>(go->AddComponent(std::make_unique<PlayerController>()));
    player->moveSpeed = 5;
    World::Activate(*go);
    Frames(1);
  }
  // The fed value holds until the next call, so one call steers all the frames that follow.
  static void Stick(float x, float y) { Joystick::Feed({x, y}); }
  float Heading() const { return player->transform().eulerAngles().y; }
  bool AnimBool(int id) const { return player->GetComponent<Animator>()->GetBool(id); }

  PlayerController* player = nullptr;
};

TEST_F(PlayerControllerTest, WalksAlongItsFacingAtFullSpeedForAnyDeflection) {
  Stick(0, 0.001f);  // a tiny deflection still asks for full speed
  Frames(60);
  EXPECT_NEAR(player->currentSpeed(), 5.0f, 0.01f);
  EXPECT_GT(player->transform().position().z, 4.0f);
  EXPECT_NEAR(player->transform().position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(player->transform().position().y, 2.0f, 0.01f);
  EXPECT_TRUE(AnimBool(AnimatorParams::IsMoving()));
  EXPECT_NEAR(player->GetComponent<Animator>()->GetFloat(AnimatorParams::Movement()), 1.0f, 0.01f);
}

TEST_F(PlayerControllerTest, TurnsFrom170ToMinus170TheShortWayThrough180) {
  player->transform().SetEulerAngles({0, 170, 0});
  // Heading 0 is +z and 90 is +x, hence sine for x and cosine for y. Headings read back as 0 to
  // 360, so -170 shows as 190: the short way covers 20 degrees, while the long way would pass
  // through 0 and break the lower bound.
  const float target = -170.0f * math::kDeg2Rad;
  Stick(std::sin(target), std::cos(target));
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    EXPECT_GE(Heading(), 169.99f) << "frame " << i;
    EXPECT_LE(Heading(), 190.01f) << "frame " << i;
  }
  EXPECT_NEAR(Heading(), 190.0f, 0.1f);
}

TEST_F(PlayerControllerTest, ReleasingTheStickKeepsTheHeadingAndGlidesToAStop) {
  Stick(1, 0);
  Frames(60);
  // A centred stick must not be taken as a direction, which would swing the player from about 90
  // back to 0.
  const float heading = Heading();
  const float xAtRelease = player->transform().position().x;
  Stick(0, 0);
  Frames(3);
  const float xAfterGlide = player->transform().position().x;
  EXPECT_GT(xAfterGlide, xAtRelease);  // it glides on along its facing
  Frames(60);
  EXPECT_NEAR(player->currentSpeed(), 0.0f, 1e-3f);
  // Without slowing down, 63 frames at 5 units per second would cover over 5 units.
  EXPECT_LT(player->transform().position().x - xAtRelease, 1.0f);
  EXPECT_FLOAT_EQ(Heading(), heading);
  EXPECT_FALSE(AnimBool(AnimatorParams::IsMoving()));
}

TEST_F(PlayerControllerTest, WithoutControlItNeitherTurnsNorWalks) {
  player->CanControl = false;
  Stick(1, 0);
  const Vector3 start = player->transform().position();
  Frames(30);
  EXPECT_FLOAT_EQ(Heading(), 0.0f);
  EXPECT_EQ(player->transform().position(), start);
  EXPECT_FALSE(player->IsPlayerMoving());
  EXPECT_FALSE(AnimBool(AnimatorParams::IsMoving()));
  EXPECT_GT(player->currentSpeed(), 4.0f);  // the speed keeps tracking the stick meanwhile
}

TEST_F(PlayerControllerTest, ExactlyAtWaterLevelCountsAsWaterAndDrivesTheSwimParameter) {
  player->waterLevel = 2.0f;
  // No frame runs before the queries, so physics cannot shift the height being compared.
  player->transform().SetPosition({0, 2.0f, 0});
  EXPECT_TRUE(player->IsPlayerOnWaterGround());
  player->transform().SetPosition({0, 2.001f, 0});
  EXPECT_FALSE(player->IsPlayerOnWaterGround());

  player->waterLevel = 10.0f;  // the whole floor is under water now
  Stick(0, 1);
  Frames(2);
  EXPECT_TRUE(AnimBool(AnimatorParams::IsSwimming()));
  EXPECT_FALSE(AnimBool(AnimatorParams::IsMoving()));  // the land parameters are left as they were
}

TEST_F(PlayerControllerTest, TrailsPlayAndStop) {
  GameObject* trail = GameObject::Create("Trail");
  auto* particles = trail->AddComponent<ParticleSystem>();
  player->waveTrail = particles;
  player->ToggleWaveTrail(true);
  EXPECT_TRUE(particles->isPlaying());
  player->ToggleWaveTrail(false);
  // Checks emission only, leaving open whether particles already released live on.
  EXPECT_FALSE(particles->isEmitting());
  player->ToggleSmokeTrail(true);  // no smoke trail set: nothing happens
}

}  // namespace
}  // namespace game
