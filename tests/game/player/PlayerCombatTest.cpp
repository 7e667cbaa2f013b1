// The player's combat half: the nearest enemy is attacked while standing still (and wins over a
// source), walking stops the fight, a target that leaves the radius ends it, the killing stroke
// hands over to the next enemy, the search switch, and death into the defeat.
#include "engine/anim/Animator.h"
#include "engine/packages/Health.h"
#include "game/core/AnimatorParams.h"
#include "game/flow/FlowFixture.h"

using namespace engine;

namespace game {
namespace {

class PlayerCombatTest : public camp::test::FlowTest {
 protected:
  void BeforeLoad() override {
    extra.push_back(Enemy("Near", {2, 0, 0}, 2));
    extra.push_back(Enemy("Far", {0, 0, 2.5f}, 5));
  }
  void SetUp() override {
    FlowTest::SetUp();
    GameObject& player = Object("Player");
    auto* health = player.AddComponent<Health>();
    health->maxHealth = health->currentHealth = 3;
    ThePlayer().enemyLayer = LayerMask{1u << 10};
    ThePlayer().Start();  // again, now that the player has its health
    Place("Tree", {0, 0, 3});  // a source in reach too
  }
  static Json Enemy(const char* name, const Vector3& at, float health) {
    return Json{{"name", name}, {"layer", 10}, {"position", {at.x, at.y, at.z}},
                {"components", Json::array({{{"type", "SphereCollider"}, {"radius", 0.5}},
                                            {{"type", "Health"}, {"maxHealth", health}, {"currentHealth", health}}})}};
  }
  static bool Param(int id) { return Object("Player").GetComponent<Animator>()->GetBool(id); }
  static float HealthOf(const char* name) { return Named(name).GetComponent<Health>()->currentHealth; }
};

TEST_F(PlayerCombatTest, TheNearestEnemyIsFoughtUntilItDiesThenTheNext) {
  Frames(2);
  EXPECT_TRUE(ThePlayer().isFighting);
  EXPECT_TRUE(Param(AnimatorParams::Attack()));
  EXPECT_FALSE(Param(AnimatorParams::Harvest()));  // the fight wins over the tree
  EXPECT_TRUE(Shown("Axe"));
  ThePlayer().HitTarget();
  EXPECT_EQ(HealthOf("Near"), 1);
  EXPECT_EQ(HealthOf("Far"), 5);
  ThePlayer().HitTarget();  // the kill stops the attack
  EXPECT_FALSE(ThePlayer().isFighting);
  Named("Near").layer = 0;  // a dead enemy leaves the enemies' layers in the scene
  Frames(1);
  EXPECT_TRUE(ThePlayer().isFighting);
  ThePlayer().HitTarget();
  EXPECT_EQ(HealthOf("Far"), 4);
}

TEST_F(PlayerCombatTest, WalkingOrTheTargetLeavingStopsTheFight) {
  Frames(2);
  ASSERT_TRUE(ThePlayer().isFighting);
  Joystick::Feed({0, -1});
  Frames(1);
  EXPECT_FALSE(ThePlayer().isFighting);
  EXPECT_FALSE(Param(AnimatorParams::Attack()));
  Joystick::Feed({0, 0});
  Frames(2);
  EXPECT_TRUE(ThePlayer().isFighting);  // standing still again: the nearest again

  // Both enemies leave the radius while the player stands still.
  Place("Near", {30, 0, 0});
  Place("Far", {-30, 0, 0});
  Place("Tree", {0, 0, 30});
  Frames(2);
  EXPECT_FALSE(ThePlayer().isFighting);
  EXPECT_FALSE(Param(AnimatorParams::Attack()));
}

TEST_F(PlayerCombatTest, SwitchingTheSearchOffStopsTheFightUntilItIsOnAgain) {
  Frames(2);
  ThePlayer().ToggleSearch(false);
  Frames(3);
  EXPECT_FALSE(ThePlayer().isFighting);
  ThePlayer().ToggleSearch(true);
  Frames(1);
  EXPECT_TRUE(ThePlayer().isFighting);
}

TEST_F(PlayerCombatTest, DeathEndsControlAndOpensTheDefeatOnce) {
  Frames(2);
  Object("Player").GetComponent<Health>()->Damage(5);
  EXPECT_FALSE(ThePlayer().CanControl);
  EXPECT_FALSE(ThePlayer().isFighting);
  EXPECT_EQ(Named("Player").layer, 0);
  EXPECT_TRUE(GameController::IsGameOver());
  EXPECT_TRUE(CanvasOn("Defeat"));
  Controller().Result(true);  // too late: the defeat stands
  EXPECT_FALSE(CanvasOn("Victory"));
  Frames(3);
  EXPECT_FALSE(ThePlayer().isFighting);  // no search after death
}

}  // namespace
}  // namespace game
