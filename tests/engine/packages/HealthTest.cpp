/*
 * Checks how a Health component reports damage and death, how long its event subscriptions last,
 * and how its starting values are clamped. Before each test the fixture builds an active object
 * with 5 of 5 health; the tests then subscribe lambdas, deal damage and compare what the callbacks
 * recorded. The clamping test builds a second object because it needs other starting values.
 */
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/packages/Health.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class HealthTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* go = GameObject::Create("Snake");
    // Kept inactive while the fields are filled in, so activation sees the final values.
    go->SetActive(false);
    health = go->AddComponent<Health>();
    health->maxHealth = 5;
    health->currentHealth = 5;
    go->SetActive(true);
  }
  Health* health = nullptr;
};

TEST_F(HealthTest, DamageRaisesDamageEventsThenDeathOnce) {
  std::vector<float> damaged;
  int deaths = 0;
  ScopedConnection onDamage = health->OnDamaged([&](float amount) { damaged.push_back(amount); });
  ScopedConnection onDead = health->OnDead([&] {
    ++deaths;
    EXPECT_TRUE(health->IsDead());
  });
  health->Damage(2);
  health->Damage(0);   // nothing
  health->Damage(-3);  // nothing: damage never heals
  EXPECT_FLOAT_EQ(health->currentHealth, 3);
  // Only 3 health is left, yet the event must carry the full 10 while health stops at 0.
  health->Damage(10);
  health->Damage(1);  // already dead
  EXPECT_EQ(damaged, (std::vector<float>{2, 10}));
  EXPECT_EQ(deaths, 1);
  EXPECT_FLOAT_EQ(health->currentHealth, 0);
  EXPECT_TRUE(health->IsDead());
}

TEST_F(HealthTest, SubscriptionsEndWithTheirOwnerAndMayEndThemselvesDuringTheEvent) {
  int first = 0, second = 0, scoped = 0;
  // Declared ahead of the lambdas because the first one captures both by reference, before b is
  // assigned.
  Connection a, b;
  a = health->OnDead([&] {
    ++first;
    a.Disconnect();  // unsubscribes inside its own call, as a dying snake does
    b.Disconnect();  // and the next one: it is not called any more
  });
  b = health->OnDead([&] { ++second; });
  {
    ScopedConnection owner = health->OnDamaged([&](float) { ++scoped; });
    health->Damage(1);
  }
  health->Damage(1);  // the scoped subscriber is gone
  EXPECT_EQ(scoped, 1);
  // Two hits of 1 left 3 of 5, so this one kills.
  health->Damage(100);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(a.connected());
}

TEST_F(HealthTest, ConnectionOutlivingItsHealthIsHarmless) {
  ScopedConnection c = health->OnDead([] {});
  EXPECT_TRUE(c.connected());
  World::Destroy(&health->gameObject());
  // The disconnect is checked only after a frame, so destruction need not be immediate.
  Frames(1);
  EXPECT_FALSE(c.connected());
  c.Disconnect();  // the health is gone: nothing to touch
}

TEST_F(HealthTest, SceneValuesAreClampedAtCreation) {
  GameObject* go = GameObject::Create("Player");
  go->SetActive(false);
  auto* h = go->AddComponent<Health>();
  h->maxHealth = 10;
  h->currentHealth = 50;
  // Activation must cut 50 down to the maximum of 10, hence the normalized 10 / 10 = 1.
  go->SetActive(true);
  EXPECT_FLOAT_EQ(h->currentHealth, 10);
  EXPECT_FALSE(h->IsDead());
  EXPECT_FLOAT_EQ(h->NormalizedHealth(), 1);
}

}  // namespace
