// Soldiers and projectiles: the search (nothing out of reach, the nearer of two), the blue blow
// and the thrown projectile, homing, a target lost mid-attack, the projectile in hand when the
// thrower dies, the end of the battle, the hit flash, death, sinking and removal.
#include "engine/core/GameObject.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/packages/Health.h"
#include "game/combat/Projectile.h"
#include "game/combat/SoldierBlue.h"
#include "game/combat/SoldierPurple.h"
#include "game/combat/SoldierRed.h"
#include "game/core/PoolManager.h"
#include "game/core/PoolTypes.h"
#include "support/LogCapture.h"
#include "tests/game/combat/BattleFixture.h"

using namespace engine;

namespace game::test {
namespace {

class SoldierTest : public BattleTest {
 protected:
  static Projectile* FromPool(std::uint8_t key) { return dynamic_cast<Projectile*>(Manager::PoolManager()->GetFromPool(key)); }
  static int Count(const std::string& name) {
    int n = 0;
    for (GameObject* go : World::Objects())
      if (go && go->name == name && go->activeInHierarchy()) ++n;
    return n;
  }
};

TEST_F(SoldierTest, TheSearchIgnoresWhatIsOutOfReachAndPicksTheNearerOfTwo) {
  Load({Unit("AllyBlue", "Ally", 0, 0), Unit("SoldierBlue", "Far", 0, 4)});
  Soldier& ally = Get("Ally");
  ally.ToggleBattleMode(true);
  Seconds(1);
  EXPECT_FALSE(ally.TargetFound());
  EXPECT_TRUE(ally.canSearch());
  EXPECT_FALSE(AnimBool(ally, "Attack"));

  Load({Unit("AllyBlue", "Ally", 0, 0), Unit("SoldierBlue", "Farther", 2.2f, 0), Unit("SoldierBlue", "Near", -1.8f, 0)});
  Soldier& fighter = Get("Ally");
  fighter.ToggleBattleMode(true);
  Frames(1);
  EXPECT_TRUE(fighter.TargetFound());
  EXPECT_EQ(fighter.TargetEnemy(), &GameObject::Find("Near")->transform());
  EXPECT_FALSE(fighter.canSearch());
  EXPECT_TRUE(AnimBool(fighter, "Attack"));
}

TEST_F(SoldierTest, ABlueStrokeHitsItsTargetSixTenthsOfASecondAfterTheShockWave) {
  Load({Unit("AllyBlue", "Ally", 0, 0), Unit("SoldierBlue", "Enemy", 0, 2)});
  auto& blue = Get<SoldierBlue>("Ally");
  blue.ToggleBattleMode(true);
  Seconds(0.25);  // the stroke's shock wave comes 0.3 s into the attack clip
  EXPECT_FALSE(blue.waveParticle->isEmitting());
  Seconds(0.1);
  EXPECT_TRUE(blue.waveParticle->isEmitting());
  Seconds(0.5);
  EXPECT_EQ(HealthOf("Enemy").currentHealth, 10);
  EXPECT_EQ(Count("BlueHitEffect(Clone)"), 0);
  Seconds(0.1);
  EXPECT_EQ(HealthOf("Enemy").currentHealth, 8);
  ASSERT_EQ(Count("BlueHitEffect(Clone)"), 1);
  Seconds(3);  // the strokes go on while the target stands
  EXPECT_EQ(HealthOf("Enemy").currentHealth, 2);
}

TEST_F(SoldierTest, ABlowAgainstATargetThatDiedMeanwhileDoesNothing) {
  Load({Unit("AllyBlue", "Ally", 0, 0), Unit("SoldierBlue", "Enemy", 0, 2)});
  auto& blue = Get<SoldierBlue>("Ally");
  blue.ToggleBattleMode(true);
  Seconds(0.4);  // shock wave played, blow on its way
  HealthOf("Enemy").Damage(100);
  Seconds(0.6);
  EXPECT_EQ(Count("BlueHitEffect(Clone)"), 0);
  EXPECT_EQ(HealthOf("Enemy").currentHealth, 0);
}

TEST_F(SoldierTest, ARedSoldierHoldsThenThrowsAProjectileThatHomesInAndGoesBackToThePool) {
  Load({Unit("AllyRed", "Ally", 0, 0), Unit("SoldierBlue", "Enemy", 0, 6)});
  auto& red = Get<SoldierRed>("Ally");
  red.ToggleBattleMode(true);
  Seconds(0.3);  // taken into the hand at 0.2 s
  Projectile* held = red.heldProjectile();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->transform().parent(), red.shootPoint.Get());
  EXPECT_NEAR(math::Distance(held->transform().position(), red.shootPoint->position()), 0, 1e-4f);
  EXPECT_FALSE(held->isSeeking());
  Seconds(0.22);  // thrown at 0.5 s
  EXPECT_EQ(red.heldProjectile(), nullptr);
  EXPECT_TRUE(held->isSeeking());
  EXPECT_EQ(held->transform().parent(), nullptr);
  EXPECT_EQ(held->target(), &GameObject::Find("Enemy")->transform());
  red.ThrowProjectile();  // nothing in hand: nothing happens
  EXPECT_TRUE(held->isSeeking());
  Seconds(0.1);  // 6 units at 70 per second
  EXPECT_EQ(HealthOf("Enemy").currentHealth, 8);
  EXPECT_FALSE(held->gameObject().activeSelf());
  EXPECT_EQ(Count("FireHitEffect(Clone)"), 1);
  EXPECT_EQ(FromPool(PoolTypes::Key_FireProjectile), held);  // the same instance comes back out
}

TEST_F(SoldierTest, AProjectileHomesAtSeventyUnitsPerSecondAndOnlyHurtsWhatHasHealth) {
  Load({Unit("SoldierBlue", "Target", 0, 7), {{"name", "Post"}, {"position", {5, 0, 0}}}});
  Projectile* p = FromPool(PoolTypes::Key_PurpleProjectile);
  ASSERT_NE(p, nullptr);
  p->transform().SetPosition({0, 1, 0});
  p->SeekTarget(&GameObject::Find("Target")->transform(), 3);
  EXPECT_GT(p->transform().forward().z, 0.98f);  // turned to the target at once
  Frames(3);
  EXPECT_TRUE(p->isSeeking());
  EXPECT_NEAR(p->transform().position().z, 3.5f, 0.01f);
  Seconds(0.07);  // about 0.1 s in all
  EXPECT_FALSE(p->isSeeking());
  EXPECT_EQ(HealthOf("Target").currentHealth, 7);

  Projectile* q = FromPool(PoolTypes::Key_PurpleProjectile);
  q->SeekTarget(&GameObject::Find("Post")->transform(), 3);  // no health there
  Seconds(0.2);
  EXPECT_FALSE(q->gameObject().activeSelf());
  EXPECT_EQ(Count("PurpleHitEffect(Clone)"), 1);  // the first hit's only
  Seconds(0.8);
  EXPECT_EQ(Count("PurpleHitEffect(Clone)"), 0);  // shown for a second

  Projectile* r = FromPool(PoolTypes::Key_PurpleProjectile);
  r->SeekTarget(&GameObject::Find("Target")->transform(), 3);
  Seconds(0.2);
  EXPECT_EQ(Count("PurpleHitEffect(Clone)"), 1);
  int copies = 0;  // the finished effect was shown again
  for (GameObject* go : World::Objects()) copies += go && go->name == "PurpleHitEffect(Clone)";
  EXPECT_EQ(copies, 1);
}

TEST_F(SoldierTest, AProjectileWhoseTargetIsGoneGoesBackToThePool) {
  Load({Unit("SoldierBlue", "Target", 0, 30)});
  Projectile* p = FromPool(PoolTypes::Key_FireProjectile);
  p->SeekTarget(&GameObject::Find("Target")->transform(), 2);
  Frames(2);
  World::Destroy(GameObject::Find("Target"));
  Frames(2);
  EXPECT_FALSE(p->isSeeking());
  EXPECT_FALSE(p->gameObject().activeSelf());
  Projectile* q = FromPool(PoolTypes::Key_FireProjectile);
  EXPECT_EQ(q, p);
  q->SeekTarget(nullptr, 2);  // thrown at nothing
  EXPECT_FALSE(q->gameObject().activeSelf());
}

TEST_F(SoldierTest, AThrowerThatDiesWithAProjectileInHandReturnsIt) {
  Load({Unit("AllyPurple", "Ally", 0, 0), Unit("SoldierBlue", "Enemy", 0, 6)});
  auto& purple = Get<SoldierPurple>("Ally");
  purple.ToggleBattleMode(true);
  Seconds(0.3);
  Ref<Projectile> held(purple.heldProjectile());
  ASSERT_TRUE(held);
  HealthOf("Ally").Damage(100);
  EXPECT_EQ(purple.heldProjectile(), nullptr);
  EXPECT_FALSE(held->gameObject().activeSelf());
  EXPECT_NE(held->transform().parent(), purple.shootPoint.Get());
  purple.ThrowProjectile();  // the clip's throw after death: nothing
  purple.SpawnProjectile();
  EXPECT_EQ(purple.heldProjectile(), nullptr);
  Seconds(5);  // the thrower is removed; the pooled projectile stays
  EXPECT_EQ(GameObject::Find("Ally"), nullptr);
  ASSERT_TRUE(held);
  EXPECT_EQ(FromPool(PoolTypes::Key_PurpleProjectile), held.Get());
}

TEST_F(SoldierTest, ATargetThatDiesOrIsRemovedMidAttackEndsTheAttackAndTheSearchGoesOn) {
  Load({Unit("AllyRed", "Ally", 0, 0), Unit("SoldierBlue", "First", 0, 3), Unit("SoldierBlue", "Second", 0, 5)});
  auto& red = Get<SoldierRed>("Ally");
  red.ToggleBattleMode(true);
  Seconds(0.3);
  ASSERT_EQ(red.TargetEnemy(), &GameObject::Find("First")->transform());
  HealthOf("First").Damage(100);
  Frames(1);
  EXPECT_EQ(red.TargetEnemy(), &GameObject::Find("Second")->transform());
  EXPECT_TRUE(red.attacking());
  EXPECT_TRUE(AnimBool(red, "Attack"));

  World::Destroy(GameObject::Find("Second"));
  Frames(2);
  EXPECT_EQ(red.TargetEnemy(), nullptr);
  EXPECT_FALSE(red.TargetFound());
  EXPECT_FALSE(red.attacking());
  EXPECT_TRUE(red.canSearch());
  EXPECT_FALSE(AnimBool(red, "Attack"));
  EXPECT_EQ(red.heldProjectile(), nullptr);  // what it held went back
  Seconds(2);
  EXPECT_EQ(Count("FireProjectile(Clone)"), 0);  // and nothing is thrown at nothing
}

TEST_F(SoldierTest, AfterTheBattleTheAnimationCallbacksDoNothing) {
  Load({Unit("AllyBlue", "Blue", 0, 0), Unit("AllyRed", "Red", 3, 0), Unit("SoldierBlue", "Enemy", 1.5f, 2)});
  auto& blue = Get<SoldierBlue>("Blue");
  auto& red = Get<SoldierRed>("Red");
  blue.ToggleBattleMode(true);
  red.ToggleBattleMode(true);
  Seconds(0.3);
  Ref<Projectile> held(red.heldProjectile());
  ASSERT_TRUE(held);
  blue.PlayParticle();  // a blow on its way when the battle ends
  blue.GameOver();
  red.GameOver();
  EXPECT_FALSE(held->gameObject().activeSelf());  // the held projectile went back
  blue.SearchAgain();
  red.SpawnProjectile();
  EXPECT_FALSE(blue.canSearch());
  EXPECT_EQ(red.heldProjectile(), nullptr);
  Seconds(3);
  EXPECT_EQ(HealthOf("Enemy").currentHealth, 10);
}

TEST_F(SoldierTest, EveryHitFlashesEachMaterialRedAndBackFromItsOwnColour) {
  Load({Unit("SoldierBlue", "Enemy", 0, 0)});
  auto* renderer = Get("Enemy").gfx->GetComponent<MeshRenderer>();
  std::vector<Material*> mats = renderer->materials();
  ASSERT_EQ(mats.size(), 1u);
  const Color uniform = mats[0]->color;
  HealthOf("Enemy").Damage(1);
  Seconds(0.2);
  EXPECT_NEAR(mats[0]->color.r, 1, 0.05f);
  EXPECT_LT(mats[0]->color.b, 0.2f);
  Seconds(0.22);
  EXPECT_EQ(mats[0]->color, uniform);
  // Hits in quick succession: each flash starts from the uniform's colour, none sticks.
  for (int i = 0; i < 3; ++i) {
    HealthOf("Enemy").Damage(1);
    Seconds(0.13);
  }
  Seconds(0.42);
  EXPECT_EQ(mats[0]->color, uniform);
}

TEST_F(SoldierTest, ADeadSoldierIsReportedOnceSinksThreeUnitsAndIsRemovedASecondLater) {
  Load({Unit("SoldierRed", "Enemy", 0, 0)});
  Soldier& soldier = Get("Enemy");
  soldier.ToggleBattleMode(true);
  Ref<GameObject> body(&soldier.gameObject());
  HealthOf("Enemy").Damage(100);
  HealthOf("Enemy").Damage(100);
  ASSERT_EQ(Probe().deaths.size(), 1u);
  EXPECT_EQ(Probe().deaths[0], &soldier.transform());
  EXPECT_EQ(body->layer, 0);
  EXPECT_FALSE(soldier.agent->enabled());
  EXPECT_FALSE(soldier.canSearch());
  EXPECT_EQ(body->GetComponent<Animator>()->currentStateName(), "Idle");  // the trigger is taken at the next step
  Frames(1);
  EXPECT_EQ(body->GetComponent<Animator>()->currentStateName(), "Dead");
  Seconds(0.48);
  EXPECT_NEAR(body->transform().position().y, 0, 1e-4f);
  Seconds(0.5);
  EXPECT_LT(body->transform().position().y, -0.1f);
  Seconds(2.55);  // 3.55 s after death
  ASSERT_TRUE(body);
  EXPECT_NEAR(body->transform().position().y, -3, 1e-4f);
  Seconds(0.9);
  EXPECT_TRUE(body);
  Seconds(0.15);
  EXPECT_FALSE(body);
  EXPECT_EQ(Probe().deaths.size(), 1u);
}

}  // namespace
}  // namespace game::test
