/*
 * Keeps health within 0..maxHealth and latches death: Awake settles the scene-set values without
 * raising events, and Damage then subtracts, clamps and raises them.
 */
#include "engine/packages/Health.h"

#include <algorithm>

#include "engine/reflect/Reflect.h"

namespace engine {

void Health::Awake() {
  if (maxHealth < 0) maxHealth = 0;
  // maxHealth is made non-negative first, since std::clamp is undefined when its upper bound lies
  // below the lower one.
  currentHealth = std::clamp(currentHealth, 0.0f, maxHealth);
  _dead = currentHealth <= 0;
}

void Health::Damage(float amount) {
  // Written as !(amount > 0) so that NaN is refused too.
  if (_dead || !(amount > 0)) return;
  currentHealth = std::max(0.0f, currentHealth - amount);
  const bool died = currentHealth <= 0;
  if (died) _dead = true;  // before the events, so handlers already read IsDead() true
  _damaged(amount);
  if (died) _died();
}

float Health::NormalizedHealth() const { return maxHealth > 0 ? currentHealth / maxHealth : 0.0f; }

void Health::Reflect(TypeBuilder<Health>& t) {
  t.Base<Behaviour>()
      .Field("maxHealth", &Health::maxHealth)
      .Field("currentHealth", &Health::currentHealth)
      .ReadOnly("isDead", &Health::IsDead)
      .Method("Damage", &Health::Damage);
}

namespace {
const bool kRegistered = RegisterType<Health>("Health");
}  // namespace

}  // namespace engine
