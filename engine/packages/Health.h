#pragma once
// Health of a character or a breakable thing: maximum and current health, damage, death, and
// C++ events for damage and death (keep the returned connection in a ScopedConnection member so
// the subscription ends with the subscriber).
#include "engine/core/Behaviour.h"
#include "engine/packages/Signal.h"

namespace engine {

template <class C> class TypeBuilder;

class Health : public Behaviour {
 public:
  /// Health points at full health (scene-set, default 100).
  float maxHealth = 100;
  /// Health points left (scene-set; default and at most maxHealth).
  float currentHealth = 100;

  /// Takes `amount` (> 0) off the current health, never below 0; raises the damage event with
  /// `amount`, then, when health reaches 0, the death event (once). Nothing while dead or for
  /// amounts of 0 or less.
  void Damage(float amount);
  bool IsDead() const { return _dead; }
  /// currentHealth / maxHealth, 0..1.
  float NormalizedHealth() const;

  /// Called with the damage amount after each accepted Damage.
  [[nodiscard]] Connection OnDamaged(std::function<void(float amount)> fn) { return _damaged.Connect(std::move(fn)); }
  /// Called once, when health first reaches 0.
  [[nodiscard]] Connection OnDead(std::function<void()> fn) { return _died.Connect(std::move(fn)); }

  void Awake() override;
  static void Reflect(TypeBuilder<Health>& t);

 private:
  bool _dead = false;
  Signal<float> _damaged;
  Signal<> _died;
};

}  // namespace engine
