#pragma once
// A soldier of either side: once in battle mode it looks every frame for the nearest collider on
// its target layers within `attackRadius`, turns to it and plays its attack animation, whose
// clip events deliver the blows (SoldierBlue, SoldierRed, SoldierPurple) and call SearchAgain.
// A target that dies or is removed mid-attack ends the attack and the search starts again.
// Damage flashes every material of `gfx` red; death reports the soldier on the battle
// controller's soldierDead channel, then it sinks 3 units and is removed.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/media/Material.h"
#include "engine/packages/Health.h"
#include "engine/packages/Signal.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Codec.h"
#include "game/shop/NavAgent.h"

namespace game {

class Projectile;

class Soldier : public NavAgent {
 public:
  /// Seconds of one half of the red flash on damage (red, then back: two yoyo loops).
  static constexpr float kFlashSeconds = 0.2f;
  /// After death: wait, sink depth (world units) and duration, then removal delay (seconds).
  static constexpr float kSinkDelay = 0.5f;
  static constexpr float kSinkDepth = 3;
  static constexpr float kSinkSeconds = 3;
  static constexpr float kRemoveDelay = 1;

  /// Radius (world units) within which targets are found.
  float attackRadius = 3;
  /// Physics layers of its enemies.
  engine::LayerMask targetLayer;
  /// Damage per blow or projectile.
  std::int32_t attackPower = 2;
  /// The visible model; every material of its renderer flashes on damage. May be null.
  engine::Ref<engine::GameObject> gfx;

  /// True: fires the animator trigger Swim and starts looking for targets; false: stops looking.
  void ToggleBattleMode(bool state);
  /// Animation callback at the end of an attack stroke: the next frame looks for a target again.
  /// Nothing once the battle is over for this soldier.
  void SearchAgain();
  /// Ends all behaviour for good (the battle is over); animation callbacks do nothing after it.
  void GameOver();

  /// The health component on the same object (null until start-up, or when there is none).
  engine::Health* Hsc() const { return _hsc.Get(); }
  /// True once its health is dead (a soldier without health never dies).
  bool IsDead() const;
  /// The current target; null when there is none or it was removed. Valid for the current call.
  engine::Transform* TargetEnemy() const { return _targetEnemy.Get(); }
  /// Whether the last search found a target.
  bool TargetFound() const { return _targetFound; }
  bool canSearch() const { return _canSearch; }
  bool attacking() const { return _attacking; }
  bool gameOver() const { return _gameOver; }

  void Start() override;
  /// Arrival, then (unless the battle is over) the target check, the search and the turn.
  void Update() override;
  /// Gives back what it reserved.
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<Soldier>& t);

 protected:
  Soldier() = default;
  /// True while animation callbacks may act: alive and the battle not over.
  bool CanAct() const { return !_gameOver && !IsDead(); }
  /// Hook for the kinds: the soldier died, stopped for good or lost its target, so whatever it
  /// holds goes back. (Not on removal: what rides in its hand is removed with it.)
  virtual void DropHeld() {}

  /// The throwers' shared steps (SoldierRed, SoldierPurple). Takes a projectile from by-key pool
  /// `poolKey` into `held`, riding at `shootPoint`'s origin; nothing while one is held.
  void SpawnProjectileFrom(std::uint8_t poolKey, engine::Transform* shootPoint, engine::Ref<Projectile>& held);
  /// Sends `held` at the current target (or back to the pool when this soldier cannot act) and
  /// clears it; nothing when none is held.
  void ThrowHeld(engine::Ref<Projectile>& held);
  /// Back to the pool, if one is held.
  static void ReturnHeld(engine::Ref<Projectile>& held);
  /// For the kinds' Start: what its blows can have in play at once is made now, so a battle makes
  /// nothing new in its frames; given back when the soldier is removed. `count` projectiles of
  /// by-key pool `poolKey` (PoolManager::Reserve) with room for one in `hand` (null: the soldier's
  /// own transform), or `count` copies of `effect` (HitEffects).
  void ReserveProjectiles(std::uint8_t poolKey, int count, engine::Transform* hand);
  void ReserveHitEffects(const engine::GameObject* effect, int count);
  /// A hand and one in flight: a throw is over long before the next stroke takes a projectile.
  static constexpr int kProjectilesInPlay = 2;
  /// Blows whose 1 s effect can still show when the next lands (a stroke a second, one cut short).
  static constexpr int kHitEffectsInPlay = 2;

 private:
  void SearchForTarget();
  /// The search buffer's first size: room for a crowd around the soldier.
  std::size_t HitBufferSize() const;
  void AttackEnemy();
  /// The target died or was removed: the attack ends and the search starts again.
  void DropTarget();
  bool TargetAlive() const;
  void OnDamaged();
  void OnDeath();

  engine::Ref<engine::Health> _hsc;
  engine::Ref<engine::Transform> _targetEnemy;
  engine::Ref<engine::Health> _targetHealth;  // the target's, taken with it (may be null)
  std::vector<engine::Ref<engine::Material>> _myMat;
  std::vector<engine::Color> _originalColors;  // of _myMat, restored before each flash
  std::vector<engine::Collider*> _hits;        // the search's query buffer, reused every frame
  std::uint8_t _projectileKey = 0;
  int _projectilesReserved = 0;
  engine::Ref<engine::GameObject> _reservedEffect;
  int _effectsReserved = 0;
  engine::ScopedConnection _deadConnection;
  engine::ScopedConnection _damagedConnection;
  bool _canSearch = false;
  bool _attacking = false;
  bool _gameOver = false;
  bool _targetFound = false;
  bool _attackAnim = false;  // the animator's Attack was set by this soldier
};

}  // namespace game
